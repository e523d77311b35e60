#!/usr/bin/env bash
# A point of the edge-shape editor dragged far outside its window (the held button keeps
# reporting the pointer there) stops at the edge of the grid it is drawn on, client x 110..326
# and y 2..218, and can be picked there again. First without a window manager: point 4 of line 1
# dragged up and left beyond the screen's corner; Esc, キャンセル (Esc) keeps editing, Ctrl+Z
# brings the point back, it is dragged out again, and Esc, はい (Return) writes {0,-108}. Then under
# openbox: the same point dragged down and right beyond the screen, Ctrl+Z brings it back to the
# corner, dragged down again and Alt+F4 writes {216,108}. The cutter takes the file.
source "$PELTO_E2E_LIB"
start_x

start_editor() {
    (cd "$GAME" && exec env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ./peltorc \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
    GAME_PID=$!
    win=$(wait_window "^peltorc$")
    sleep 0.5
}

# Presses at client point ($1, $2) of the editor and drags to screen point ($3, $4), past the
# window's edge, in steps; releases there.
drag_out() {
    local x0 y0 i info
    # xwininfo's absolute corner: xdotool counts a window manager's frame offset twice.
    info=$(xwininfo -id "$win")
    x0=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y0=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    xdotool mousemove $((x0 + $1)) $((y0 + $2)); sleep 0.1
    xdotool mousedown 1; sleep 0.1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x0 + $1 + ($3 - x0 - $1) * i / 8)) $((y0 + $2 + ($4 - y0 - $2) * i / 8)); sleep 0.05
    done
    sleep 0.3
    xdotool mouseup 1; sleep 0.3
}

red_at() { [ "$(window_pixel "$win" "$1" "$2")" = "255,0,0" ]; }

line1() { grep '^line 1 ' "$GAME/PELTORC.TXT"; }

# ---- without a window manager --------------------------------------------------------------
start_editor
xdotool windowmove --sync "$win" 300 200
sleep 0.3
xdotool mousemove --window "$win" 450 65 click 1
sleep 0.2
# Point 4 of line 1 by default: (64, 78), at client (174, 188); dragged to the screen's corner.
drag_out 174 188 0 0
import -window root "$E2E_ART/peltorc-drag-out-corner.png"
red_at 110 2 || fail "no red point at the grid's top left corner: $(window_pixel "$win" 110 2)"
# Esc asks; Esc in the question is キャンセル: the editor stays and its keys still work.
ask() {
    xdotool windowfocus --sync "$win"
    xdotool key Escape
    box=$(wait_window "^保存確認$") || fail "Esc did not ask whether to save"
    import -window root "$E2E_ART/peltorc-drag-out-question.png"
    xdotool windowfocus --sync "$box"
    xdotool key "$1"
    sleep 0.5
}
ask Escape
kill -0 "$GAME_PID" 2>/dev/null || fail "キャンセル ended the editor"
[ -z "$(xdotool search --onlyvisible --name '^保存確認$' 2>/dev/null)" ] || fail "the question stayed"
xdotool windowfocus --sync "$win"
xdotool key ctrl+z
sleep 0.3
red_at 174 188 || fail "Ctrl+Z after キャンセル did not bring the point back: $(window_pixel "$win" 174 188)"
drag_out 174 188 0 0
red_at 110 2 || fail "the point was not dragged again: $(window_pixel "$win" 110 2)"
ask Return
wait_game_end 10 || fail "the editor did not end after はい"
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC"
line1 | grep -q '^line 1 {0,0} {24,-12} {119,-23} {79,24} {0,-108} {172,80} ' || fail "line 1: $(line1)"

# ---- under openbox ---------------------------------------------------------------------------
start_wm openbox
start_editor
xdotool mousemove --window "$win" 450 65 click 1
sleep 0.2
red_at 110 2 || fail "the point is not back at the corner after a restart: $(window_pixel "$win" 110 2)"
drag_out 110 2 1279 1023
import -window root "$E2E_ART/peltorc-drag-out-far.png"
red_at 326 218 || fail "no red point at the grid's bottom right corner: $(window_pixel "$win" 326 218)"
xdotool windowfocus --sync "$win"
xdotool key ctrl+z
sleep 0.3
red_at 110 2 || fail "Ctrl+Z did not bring the point back: $(window_pixel "$win" 110 2)"
drag_out 110 2 1279 1023
red_at 326 218 || fail "the point was not dragged again: $(window_pixel "$win" 326 218)"
xdotool windowfocus --sync "$win"
xdotool key alt+F4
wait_game_end 10 || fail "the editor did not end"
[ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC"
line1 | grep -q '^line 1 {0,0} {24,-12} {119,-23} {79,24} {216,108} {172,80} ' || fail "line 1: $(line1)"

pic=$(ls "$GAME"/data/*.bmp | head -n 1)
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --pieces 4 --seed 5 --stretch 300 "$pic" "$E2E_TMP/cut" >/dev/null ||
    fail "the cutter refused the file"
echo "peltorc: dragged out up-left to {0,-108}, down-right to {216,108}; Ctrl+Z and Esc/はい work"
