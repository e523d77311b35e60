#!/usr/bin/env bash
# Under a window manager that maximises the frame only after it was asked to (a small one of
# our own, which places the frame below a 30-pixel title strip), the frame ends up maximised
# and the board is made at the maximised size: twenty pieces laid out in rows lie exactly where
# the batch cutter puts them for the full width. A board made before the window manager had
# sized the frame would have wrapped its rows at the smaller width.
source "$PELTO_E2E_LIB"
start_x

"$PELTO_MINI_WM" > "$E2E_TMP/wm.out" 2>&1 &
WM_PID=$!
for _ in $(seq 1 50); do grep -q ready "$E2E_TMP/wm.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$E2E_TMP/wm.out" || fail "window manager did not start"

row_settings FALSE 20
pic="$GAME/data/港町.bmp"
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り19ﾋﾟｰｽ" >/dev/null || fail "no play title"

eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$X $Y $WIDTH $HEIGHT" = "0 30 1280 994" ] || fail "frame not maximised: $X $Y $WIDTH $HEIGHT"

import -window root "$E2E_ART/window-manager.png"
pixel() {
    convert "$E2E_ART/window-manager.png" -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*#.*/\1,\2,\3/p' | head -n 1
}
# The board starts below the menu bar: the first row of desk colour at the right edge.
top=""
for y in $(seq 31 90); do
    if [ "$(pixel 1275 "$y")" = "40,90,60" ]; then top=$y; break; fi
done
[ -n "$top" ] || fail "no desk below the menu bar"

piece_places "$win" "$pic"
[ "${#PIECES[@]}" -eq 20 ] || fail "expected 20 pieces, got ${#PIECES[@]}"
right=0
for line in "${PIECES[@]}"; do
    read -r _ _ x y _ _ _ _ <<< "$line"
    [ "$(pixel "$x" $((top + y)))" != "40,90,60" ] || fail "no piece at ($x, $y) of the board"
    [ "$x" -gt "$right" ] && right=$x
done
[ "$right" -gt 700 ] || fail "rows end at $right: the board was narrower than the frame"

send_keys "$win" ctrl+x
wait_game_end 10
kill "$WM_PID" 2>/dev/null || true
