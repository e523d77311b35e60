#!/usr/bin/env bash
# The edge-shape editor in the game folder: choosing line 2 by its text and dragging its point 4
# to client point (200, 180), then closing the window (Alt+F4 under a window manager), writes
# (90, 70) into the row of line 1 of the game's settings file; the game's cutter then cuts
# pieces whose edges differ from those of the default shapes.
source "$PELTO_E2E_LIB"
start_x
start_wm openbox

(cd "$GAME" && exec env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ./peltorc >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
GAME_PID=$!
win=$(wait_window "^peltorc$")
sleep 0.5
import -window root "$E2E_ART/peltorc-start.png"

xdotool mousemove --window "$win" 450 65 click 1
sleep 0.2
# Point 4 of line 1 by default: (64, 78), at client (174, 188).
xdotool mousemove --window "$win" 174 188 mousedown 1
xdotool mousemove --window "$win" 185 185 mousemove --window "$win" 195 182 mousemove --window "$win" 200 180
sleep 0.2
xdotool mouseup 1
sleep 0.3
import -window root "$E2E_ART/peltorc-dragged.png"
# The moved control point (red) is drawn where it was dropped.
[ "$(window_pixel "$win" 200 180)" = "255,0,0" ] || fail "no red point at (200, 180): $(window_pixel "$win" 200 180)"

xdotool windowfocus --sync "$win"
xdotool key alt+F4
wait_game_end 10 || fail "the editor did not end"
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC"

grep -q '^line 1 {0,0} {24,-12} {119,-23} {79,24} {90,70} {172,80} ' "$GAME/PELTORC.TXT" ||
    fail "line 1 does not hold the dragged point: $(grep '^line 1' "$GAME/PELTORC.TXT")"
grep -q '^line 0 {0,0} {24,-12} {108,-24} {74,24} {49,78} ' "$GAME/PELTORC.TXT" || fail "line 0 changed"

# The cutter with the edited file cuts other edges than with the default shapes.
pic=$(ls "$GAME"/data/*.bmp | head -n 1)
"$GAME/pelto-cut" --pieces 4 --seed 5 --stretch 300 "$pic" "$E2E_TMP/default" >/dev/null
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --pieces 4 --seed 5 --stretch 300 "$pic" "$E2E_TMP/edited" >/dev/null
differ=0
for f in "$E2E_TMP"/default/*.BMP; do
    cmp -s "$f" "$E2E_TMP/edited/$(basename "$f")" || differ=$((differ + 1))
done
[ "$differ" -gt 0 ] || fail "the edited shapes cut the same pieces"
echo "peltorc: line 1 point 4 stored as (90,70); $differ of 4 pieces changed"
