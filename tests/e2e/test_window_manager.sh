#!/usr/bin/env bash
# Under a window manager that maximises the frame only after it was asked to (a small one of
# our own, which places the frame below a 30-pixel title strip), the frame ends up maximised
# and the board is made at the maximised size: twenty pieces laid out in rows lie exactly where
# the batch cutter puts them for the full width. A board made before the window manager had
# sized the frame would have wrapped its rows at the smaller width.
# The guide window's frame (not just its window) ends at the board's bottom-right corner.
# Then a stored frame rectangle (the whole frame, title bar and border included) is kept from
# one start to the next: the frame's thickness comes off the window, and it does not grow.
source "$PELTO_E2E_LIB"
start_x

start_wm mini

row_settings FALSE 20
sed -i 's/^image\tFALSE$/image\tTRUE/' "$GAME/PELTORC.TXT"
pic="$GAME/data/港町.bmp"
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り19ﾋﾟｰｽ" >/dev/null || fail "no play title"

eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X $Y $WIDTH $HEIGHT" = "0 30 1280 994" ] || fail "frame not maximised: $X $Y $WIDTH $HEIGHT"

shot="$E2E_ART/window-manager.png"
import -window root "$shot"
# The board starts below the menu bar: the first row of desk colour at the right edge.
top=""
for y in $(seq 31 90); do
    if [ "$(pixel "$shot" 1275 "$y")" = "40,90,60" ]; then top=$y; break; fi
done
[ -n "$top" ] || fail "no desk below the menu bar"

# The guide window: the board ends one pixel beyond the frame's window (1280 x 1024 below the
# strip); the guide's frame adds one pixel on the right and one below.
guide=$(wait_window "全体") || fail "no guide window"
for _ in $(seq 1 20); do
    eval "$(xdotool getwindowgeometry --shell "$guide")"
    [ $((X + WIDTH)) -eq 1280 ] && [ $((Y + HEIGHT)) -eq 1024 ] && break
    sleep 0.1
done
[ $((X + WIDTH)) -eq 1280 ] && [ $((Y + HEIGHT)) -eq 1024 ] || fail "guide window at $X $Y $WIDTH $HEIGHT"

piece_places "$win" "$pic"
[ "${#PIECES[@]}" -eq 20 ] || fail "expected 20 pieces, got ${#PIECES[@]}"
right=0
for line in "${PIECES[@]}"; do
    read -r _ _ x y _ _ _ _ <<< "$line"
    [ "$(pixel "$shot" "$x" $((top + y)))" != "40,90,60" ] || fail "no piece at ($x, $y) of the board"
    [ "$x" -gt "$right" ] && right=$x
done
[ "$right" -gt 700 ] || fail "rows end at $right: the board was narrower than the frame"

send_keys "$win" ctrl+x
wait_game_end 10
grep -qx 'win_width  0' "$GAME/PELTORC.TXT" || fail "maximised frame not stored as such"

sed -i 's/^win_left .*/win_left   100/; s/^win_top .*/win_top    80/; s/^win_width .*/win_width  900/; s/^win_height .*/win_height 700/' "$GAME/PELTORC.TXT"
grep '^win_' "$GAME/PELTORC.TXT" > "$E2E_TMP/frame.txt"
for run in 1 2; do
    start_game "$pic"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り19ﾋﾟｰｽ" >/dev/null || fail "no play title (start $run)"
    # The frame's border is one pixel and its title bar 23: the window lies inside the stored
    # rectangle.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$X $Y $WIDTH $HEIGHT" = "101 103 898 676" ] || fail "window at $X $Y $WIDTH $HEIGHT (start $run)"
    send_keys "$win" ctrl+x
    wait_game_end 10
    grep '^win_' "$GAME/PELTORC.TXT" | cmp -s - "$E2E_TMP/frame.txt" || fail "stored frame changed (start $run)"
done
stop_wm
