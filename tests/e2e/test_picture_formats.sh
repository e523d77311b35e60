#!/usr/bin/env bash
# Pictures as players have them, without a window manager and under openbox: a PNG opened from
# the file manager ("open with") and a JPEG photo stored sideways (its EXIF orientation), picked
# in the browser from a folder outside the game folder, start puzzles the right way up (red
# above blue in the guide window and in the thumbnails), with the size as shown in the title.
# The browser writes the desktop's thumbnail cache at the first opening and shows what the cache
# holds at the next. F1 still shows the position map after each step.
source "$PELTO_E2E_LIB"
start_x
export LC_ALL=C.UTF-8
export XDG_CACHE_HOME="$E2E_TMP/cache"
CACHE="$XDG_CACHE_HOME/thumbnails/normal"
PHOTOS="$E2E_TMP/photos"
mkdir -p "$PHOTOS"
RED="255,0,0"

write_red_above_blue "$PHOTOS"

pixel_at() {
    import -window root "$E2E_TMP/at.png"
    pixel "$E2E_TMP/at.png" "$1" "$2"
}
# Red in the upper part of a colour triple, blue in the lower: "r,g,b" with r > 200 and b < 60.
is_red() { IFS=, read -r r g b <<<"$1"; [ "$r" -gt 200 ] && [ "$g" -lt 60 ] && [ "$b" -lt 60 ]; }
is_blue() { IFS=, read -r r g b <<<"$1"; [ "$b" -gt 200 ] && [ "$r" -lt 60 ] && [ "$g" -lt 60 ]; }
is_green() { IFS=, read -r r g b <<<"$1"; [ "$g" -gt 100 ] && [ "$r" -lt 60 ] && [ "$b" -lt 60 ]; }

# The guide window shows the picture fitted into its 200 x 200 area from its top-left corner;
# $1 and $2 are the picture's shown size.
guide_upright() {
    local w=$1 h=$2 what=$3 top bottom
    local gw=$((w >= h ? 200 : 200 * w / h)) gh=$((h >= w ? 200 : 200 * h / w))
    top=$(window_pixel "$guide" $((gw / 2)) $((gh / 8)))
    bottom=$(window_pixel "$guide" $((gw / 2)) $((gh * 7 / 8)))
    import -window root "$E2E_ART/$E2E_NAME-$what.png"
    is_red "$top" && is_blue "$bottom" || fail "$what: the guide shows $top above $bottom, not red above blue"
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"
    rm -rf "$XDG_CACHE_HOME"
    row_settings FALSE 4
    sed -i -e 's/^image\tFALSE$/image\tTRUE/' -e 's/^stretch_size\t300$/stretch_size\t0/' "$GAME/PELTORC.TXT"
    printf 'win_left\t0\nwin_top\t0\nwin_width\t1000\nwin_height\t800\nview\tTRUE\tTRUE\t%s\n' "$PHOTOS" >> "$GAME/PELTORC.TXT"

    # The PNG, as the file manager's "open with" starts the game.
    start_game "$PHOTOS/upright.png"
    win=$(wait_window "ｐｅｌｔｏ")
    wait_title "$win" "240×160" >/dev/null || fail "$wm: the PNG's puzzle has not the PNG's size"
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$wm: the PNG's puzzle never came into play"
    guide=$(wait_window "全体") || fail "$wm: no guide window"
    sleep 0.5
    guide_upright 240 160 "$wm-png"
    f1_shows_map "$guide" "after the PNG under $wm"

    # 一覧から選択...: the photos folder, the sideways photo first; both thumbnails upright (a
    # photo left sideways would show tall, red on the left).
    xdotool windowfocus --sync "$win"
    xdotool key alt+f; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "first opening under $wm"
    for _ in $(seq 1 50); do
        [ "$(pixel_at $((SX + 120)) $((SY + 40)))" != "$STRIP_GROUND" ] && break
        sleep 0.2
    done
    sleep 0.3
    import -window root "$E2E_ART/$E2E_NAME-$wm-strip.png"
    is_red "$(pixel_at $((SX + 40)) $((SY + 20)))" && is_blue "$(pixel_at $((SX + 40)) $((SY + 60)))" ||
        fail "$wm: the sideways photo's thumbnail is not upright"
    is_red "$(pixel_at $((SX + 120)) $((SY + 20)))" && is_blue "$(pixel_at $((SX + 120)) $((SY + 60)))" ||
        fail "$wm: the PNG's thumbnail is not red above blue"
    [ "$(find "$CACHE" -name '*.png' | wc -l)" = 2 ] || fail "$wm: the cache holds $(ls "$CACHE" 2>/dev/null | wc -l) thumbnails, not 2"
    [ "$(stat -c %a "$CACHE")" = 700 ] || fail "$wm: the cache folder is open to others"

    # The sideways photo's puzzle: upright, its size as shown.
    xdotool mousemove $((SX + 40)) $((SY + 40)) click 1
    wait_title "$win" "sideways.jpg 240×160" >/dev/null || fail "$wm: the sideways photo's title has not the size as shown"
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$wm: the sideways photo's puzzle never came into play"
    sleep 0.5
    guide=$(wait_window "全体") || fail "$wm: no guide window for the photo"
    guide_upright 240 160 "$wm-sideways"
    f1_shows_map "$guide" "after the sideways photo under $wm"

    xdotool windowfocus --sync "$win"
    xdotool key Escape
    wait_game_end 10 || fail "$wm: Esc did not end the game"

    # The next opening (the next start, which shows the strip) takes what the cache holds: the
    # PNG's thumbnail made green there (the same picture address and time, as a file manager
    # would have written it) shows green.
    file="$CACHE/$(printf 'file://%s' "$PHOTOS/upright.png" | md5sum | cut -d' ' -f1).png"
    [ -f "$file" ] || fail "$wm: no cache file named for the PNG"
    convert -size 128x85 xc:'#00a000' -set Thumb::URI "file://$PHOTOS/upright.png" \
        -set Thumb::MTime "$(stat -c %Y "$PHOTOS/upright.png")" "png24:$file"
    start_game
    win=$(wait_window "ｐｅｌｔｏ")
    xdotool windowfocus --sync "$win"
    find_strip "second opening under $wm"
    for _ in $(seq 1 50); do
        [ "$(pixel_at $((SX + 120)) $((SY + 40)))" != "$STRIP_GROUND" ] && break
        sleep 0.2
    done
    sleep 0.3
    import -window root "$E2E_ART/$E2E_NAME-$wm-strip-again.png"
    is_green "$(pixel_at $((SX + 120)) $((SY + 40)))" || fail "$wm: the second opening did not show the cached thumbnail"
    is_red "$(pixel_at $((SX + 40)) $((SY + 20)))" || fail "$wm: the sideways photo's cached thumbnail is not upright"
    # The game keys work with the strip shown: Esc ends the game.
    xdotool windowfocus --sync "$win"
    xdotool key Escape
    wait_game_end 10 || fail "$wm: Esc did not end the game at the strip"
    [ "$wm" = none ] || stop_wm
done
