#!/usr/bin/env bash
# Pictures dropped on the window as a file manager drops them (the X drag-and-drop protocol,
# sent by the helper xdnd_drop: xdotool cannot drag between programs), without a window manager
# and under openbox: a PNG and a JPEG photo stored sideways (EXIF orientation 6) each start a
# puzzle the right way up, with the size as shown in the title and red above blue in the guide
# window. Space, F1 and Esc still work afterwards.
source "$PELTO_E2E_LIB"
[ -x "${PELTO_XDND_DROP:-}" ] || fail "no xdnd_drop helper (PELTO_XDND_DROP)"
start_x
export LC_ALL=C.UTF-8
PHOTOS="$E2E_TMP/photos"
mkdir -p "$PHOTOS"

# The puzzle the game starts with: green. Then 240 x 160, red above blue, as a PNG, and the
# same picture stored turned a quarter anticlockwise with the orientation that turns it back.
convert -size 240x160 xc:'#00a000' "$PHOTOS/start.bmp"
write_red_above_blue "$PHOTOS"

is_red() { IFS=, read -r r g b <<<"$1"; [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
is_blue() { IFS=, read -r r g b <<<"$1"; [ "$b" -gt 200 ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ]; }

# Drops file $1 on the middle of the board of window $2.
drop_on() {
    local WIDTH HEIGHT X Y SCREEN WINDOW info
    eval "$(xdotool getwindowgeometry --shell "$2")"
    info=$(xwininfo -id "$2")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    "$PELTO_XDND_DROP" "$2" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) "$1" || fail "the window did not take $1"
}

# The guide window shows the 240 x 160 picture fitted into 200 x 133 from its top-left corner.
guide_upright() {
    local guide top bottom
    guide=$(wait_window "全体") || fail "$1: no guide window"
    sleep 0.5
    top=$(window_pixel "$guide" 100 16)
    bottom=$(window_pixel "$guide" 100 116)
    import -window root "$E2E_ART/$E2E_NAME-$1.png"
    is_red "$top" && is_blue "$bottom" || fail "$1: the guide shows $top above $bottom, not red above blue"
    f1_shows_map "$guide" "after $1"
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"
    row_settings FALSE 4
    sed -i -e 's/^image\tFALSE$/image\tTRUE/' -e 's/^stretch_size\t300$/stretch_size\t0/' "$GAME/PELTORC.TXT"
    printf 'win_left\t0\nwin_top\t0\nwin_width\t1000\nwin_height\t800\n' >> "$GAME/PELTORC.TXT"
    start_game "$PHOTOS/start.bmp"
    # The board's title names the puzzle once it is in play.
    win=$(wait_window "start.bmp 240×160.*残り" 150) || fail "$wm: the first puzzle never came into play"

    for pic in upright.png sideways.jpg; do
        drop_on "$PHOTOS/$pic" "$win"
        wait_title "$win" "$pic 240×160" >/dev/null || fail "$wm: dropping $pic gave no puzzle of 240×160"
        wait_title "$win" "残り" >/dev/null || fail "$wm: the puzzle of $pic never came into play"
        guide_upright "$wm-$pic"
        # Space moves the view to the pieces not yet seen; the game still answers after it.
        send_keys "$win" space
        sleep 0.3
        wait_title "$win" "$pic" >/dev/null || fail "$wm: Space after dropping $pic changed the puzzle"
    done

    send_keys "$win" Escape
    wait_game_end 10 || fail "$wm: Esc did not end the game after the drops"
    [ "$wm" = none ] || stop_wm
done
