#!/usr/bin/env bash
# The guide window 全体 under a window manager (our small one, then openbox): it opens without
# taking the keyboard from the frame, so F1 shows the position map at once; it stays above the
# frame when the player clicks the board; and the game keys work while it has the keyboard
# (F1 there shows the map, Esc there ends the program).
source "$PELTO_E2E_LIB"
start_x

DESK="40,90,60"

for wm in mini openbox; do
    start_wm "$wm"
    start_guided_game 60 40 "$wm"
    sleep 0.5

    # The frame keeps the keyboard when the guide window opens.
    f1_shows_map "$guide" "after the start under $wm"

    # A click on the empty desk, left of the guide window, leaves the guide above the frame.
    before=$(window_pixel "$guide" 100 60)
    [ "$before" != "$DESK" ] || fail "$wm: no picture in the guide window"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove $((X + 100)) $((Y + HEIGHT - 60)) click 1; sleep 0.5
    import -window root "$E2E_ART/guide-$wm-after-click.png"
    [ "$(window_pixel "$guide" 100 60)" = "$before" ] || fail "$wm: the guide window went behind the frame"
    f1_shows_map "$guide" "after a click on the board under $wm"

    # With the keyboard in the guide window (a click on it), the game keys still work.
    eval "$(xdotool getwindowgeometry --shell "$guide")"
    xdotool mousemove $((X + 100)) $((Y + 60)) click 1; sleep 0.5
    f1_shows_map "$guide" "in the guide window under $wm"
    xdotool key Escape
    wait_game_end 10 || fail "$wm: Esc in the guide window did not end the game"
    stop_wm
done
