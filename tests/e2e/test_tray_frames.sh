#!/usr/bin/env bash
# Trays without a window manager frame themselves: two new trays lie side by side without
# covering each other, each with a caption and a close box of its own drawing; dragging the
# caption moves a tray, the close box closes an empty tray and refuses (with the message) one
# that holds a piece. Under openbox a tray is framed by the window manager as before: no drawn
# caption, the row fills the window, and the window manager's close request closes an empty tray.
source "$PELTO_E2E_LIB"
start_x

tray_settings() {
    rm -f "$GAME/PELTORC.TXT"
    row_settings TRUE 4
    printf 'tray\tTRUE\n' >> "$GAME/PELTORC.TXT"
}
# The window's place and size on the screen: sets X, Y, W, H.
geometry_of() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
}
# Four cells of 150 x 112: a tray's row is five places of 210, one high.
ROW_W=1050 ROW_H=210
CAPTION="40,70,140"

tray_settings
start_four_pieces "no window manager"
xdotool mousemove 157 11 click 1
t1=$(wait_window "^トレイ<1>") || fail "no first tray"
sleep 0.3
xdotool mousemove 157 11 click 1
t2=$(wait_window "^トレイ<2>") || fail "no second tray"
sleep 0.5
import -window root "$E2E_ART/tray-frames-two.png"

geometry_of "$t1"; x1=$X y1=$Y w1=$W h1=$H
geometry_of "$t2"; x2=$X y2=$Y w2=$W h2=$H
[ "$w1" -eq $((ROW_W + 4)) ] && [ "$h1" -eq $((ROW_H + 22)) ] ||
    fail "the first tray is ${w1}x${h1}, not its row with a drawn border and caption"
if [ $((x1 < x2 + w2 && x2 < x1 + w1 && y1 < y2 + h2 && y2 < y1 + h1)) -eq 1 ]; then
    fail "the trays cover each other: $x1,$y1 ${w1}x$h1 and $x2,$y2 ${w2}x$h2"
fi
for t in "$x1 $y1 $w1 $h1" "$x2 $y2 $w2 $h2"; do
    read -r x y w h <<< "$t"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ] ||
        fail "a tray beyond the screen: $t"
done
[ "$(window_pixel "$t1" 4 10)" = "$CAPTION" ] || fail "no drawn caption: $(window_pixel "$t1" 4 10)"

# The second tray's caption moves it.
drag $((x2 + 300)) $((y2 + 10)) $((x2 + 200)) $((y2 - 150))
geometry_of "$t2"
[ "$X" -eq $((x2 - 100)) ] && [ "$Y" -eq $((y2 - 160)) ] ||
    fail "the caption did not move the tray: $X,$Y, expected $((x2 - 100)),$((y2 - 160))"
x2=$X y2=$Y
import -window root "$E2E_ART/tray-frames-moved.png"

# Its close box closes it while it is empty.
xdotool mousemove $((x2 + w2 - 11)) $((y2 + 11)) click 1
sleep 0.5
! xdotool search --onlyvisible --name "^トレイ<2>" >/dev/null || fail "the close box did not close the empty tray"

# A tray holding a piece refuses with the message and stays.
piece_places "$win" "$pic"
read -r _ _ px py _ _ _ _ <<< "${PIECES[1]}"
drag "$px" $((py + 30)) $((x1 + 300)) $((y1 + 120))
wait_title "$t1" "1 ﾋﾟｰｽ" 30 >/dev/null || fail "the piece did not go into the tray"
xdotool mousemove $((x1 + w1 - 11)) $((y1 + 11)) click 1
tray_refuses_to_close tray-frames
# The game's keys still reach the game: ctrl+x ends it.
send_keys "$win" ctrl+x
wait_game_end 10 || fail "the game did not end"

# Under openbox the window manager frames the trays: the row fills the window.
tray_settings
start_wm openbox
start_four_pieces "openbox"
geometry_of "$win"
xdotool mousemove $((X + 157)) $((Y + 11)) click 1
t1=$(wait_window "^トレイ<1>") || fail "no tray under openbox"
sleep 0.5
geometry_of "$t1"
[ "$W" -eq "$ROW_W" ] && [ "$H" -eq "$ROW_H" ] || fail "under openbox the tray is ${W}x$H, not ${ROW_W}x$ROW_H"
[ "$(window_pixel "$t1" 4 10)" != "$CAPTION" ] || fail "a caption drawn under openbox"
import -window root "$E2E_ART/tray-frames-openbox.png"
xdotool windowfocus --sync "$t1"
xdotool key alt+F4
sleep 0.5
! xdotool search --onlyvisible --name "^トレイ<1>" >/dev/null || fail "openbox did not close the empty tray"
send_keys "$win" ctrl+x
wait_game_end 10 || fail "the game did not end under openbox"
