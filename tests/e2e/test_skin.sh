#!/usr/bin/env bash
# The sample skin on a real X server, without a window manager and under openbox: the frameless
# window at win_left, win_top with the skin's size, a puzzle played inside the skin's board
# rectangle, a button lit with its tip under the pointer, num_up stepping the piece count, the
# menus on a right click, the window dragged by its frame, and the exit button ending the program
# with the settings written. The game keys (F1 map, Esc) keep working after every skin action.
# A place stored beyond every screen brings the window onto the screen. Last, a skin without its
# pictures falls back to the normal frame and says so.
source "$PELTO_E2E_LIB"
start_x

# The sample skin's layout (tools/gen_skin.cpp).
SKIN_W=880 SKIN_H=664 GAME_X=16 GAME_Y=52 GAME_W=848 GAME_H=529
NUM_UP_X=504 NUM_UP_Y=620     # centre of num_up
NUM_X=356 NUM_Y=596           # the piece-count display
EXIT_X=852 EXIT_Y=24          # centre of the exit button

skin_settings() {
    row_settings FALSE 4
    sed -i 's/^image\tFALSE$/image\tTRUE/' "$GAME/PELTORC.TXT"
    printf 'skin\tTRUE\nwin_left\t%d\nwin_top\t%d\n' "$1" "$2" >> "$GAME/PELTORC.TXT"
}

# Number of pixels that differ between the same crop (w x h + x + y) of two screenshots.
crop_diff() {
    convert "$1" -crop "$3" +repage "$E2E_TMP/crop-a.png"
    convert "$2" -crop "$3" +repage "$E2E_TMP/crop-b.png"
    compare -metric AE "$E2E_TMP/crop-a.png" "$E2E_TMP/crop-b.png" null: 2>&1 | cut -d' ' -f1 || true
}

shot() { import -window root "$E2E_ART/skin-$WM_NAME-$1.png"; echo "$E2E_ART/skin-$WM_NAME-$1.png"; }

# Solves the four-piece puzzle by dragging pieces 1..3 next to piece 0, each taken just below its
# centre, where no neighbour's tab cuts in (cut lines differ from run to run); the board's client point
# (x, y) being at screen (x + ox, y + oy).
solve_in_board() {
    local ox=$1 oy=$2 k pno x y x0 y0
    "$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --board "${GAME_W}x${GAME_H}" \
        "$GAME/data/港町.bmp" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
    mapfile -t PIECES < "$E2E_TMP/pieces.txt"
    [ "${#PIECES[@]}" -eq 4 ] || fail "expected 4 pieces, got ${#PIECES[@]}"
    for k in 0 1 2 3; do
        read -r _ pno x y _ _ _ _ <<< "${PIECES[$k]}"
        [ "$pno" -eq 0 ] && x0=$x && y0=$y
    done
    # The pointer enters the board first, as a player's would.
    xdotool mousemove $((ox + GAME_W / 2)) $((oy + GAME_H - 40)); sleep 0.3
    for k in 0 1 2 3; do
        read -r _ pno x y _ _ _ _ <<< "${PIECES[$k]}"
        [ "$pno" -eq 0 ] && continue
        drag $((x + ox)) $((y + oy + 8)) $((x0 + ox + (pno % 2) * 150)) $((y0 + oy + (pno / 2) * 112 + 8))
    done
}

run_skin() {
    WM_NAME=$1
    local left=40 top=30 X Y WIDTH HEIGHT SCREEN WINDOW before after d
    skin_settings $left $top
    start_game "$GAME/data/港町.bmp"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$WM_NAME: no play title"
    guide=$(wait_window "全体") || fail "$WM_NAME: no guide window"
    sleep 0.5
    # The guide window opens where it likes; it is moved aside so the skin's frame is in view.
    xdotool windowmove "$guide" 1040 780; sleep 0.3
    xdotool windowfocus --sync "$win"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "$left,$top,$SKIN_W,$SKIN_H" ] || fail "$WM_NAME: frame at $X,$Y ${WIDTH}x$HEIGHT"
    shot start >/dev/null
    # The frame is the skin's own picture: the walnut at its top-left corner, no caption.
    case "$(window_pixel "$win" 3 3)" in
    [0-9],* | [0-9][0-9],* | 1[0-4][0-9],*) ;;
    *) fail "$WM_NAME: no dark frame at the top left: $(window_pixel "$win" 3 3)" ;;
    esac
    f1_shows_map "$guide" "$WM_NAME at the start"

    # A puzzle plays inside the board rectangle.
    solve_in_board $((left + GAME_X)) $((top + GAME_Y))
    wait_title "$win" "残り0ﾋﾟｰｽ" 30 >/dev/null || fail "$WM_NAME: the puzzle in the skin was not completed"
    shot complete >/dev/null

    # Hovering num_up lights it and shows its tip.
    xdotool mousemove $((left + 200)) $((top + 630)); sleep 0.4
    before=$(shot before-hover)
    xdotool mousemove $((left + NUM_UP_X)) $((top + NUM_UP_Y)); sleep 0.6
    after=$(shot hover)
    d=$(crop_diff "$before" "$after" "48x48+$((left + NUM_UP_X - 24))+$((top + NUM_UP_Y - 24))")
    [ "${d:-0}" -gt 200 ] || fail "$WM_NAME: num_up did not light up ($d)"
    d=$(crop_diff "$before" "$after" "120x60+$((left + NUM_UP_X + 8))+$((top + NUM_UP_Y - 60))")
    [ "${d:-0}" -gt 100 ] || fail "$WM_NAME: no tip beside num_up ($d)"
    f1_shows_map "$guide" "$WM_NAME after a hover"

    # num_up: the display goes from 4 to 10.
    before=$(shot before-num-up)
    xdotool click 1; sleep 0.5
    after=$(shot num-up)
    d=$(crop_diff "$before" "$after" "116x48+$((left + NUM_X))+$((top + NUM_Y))")
    [ "${d:-0}" -gt 50 ] || fail "$WM_NAME: the piece-count display did not change ($d)"
    f1_shows_map "$guide" "$WM_NAME after num_up"

    # A short right click on the frame opens the settings menu, in the top-left corner the file
    # menu; Esc closes them.
    for at in "300 20 settings" "2 2 file"; do
        set -- $at
        before=$(shot "before-$3-menu")
        xdotool mousemove $((left + $1)) $((top + $2)) click 3; sleep 0.6
        after=$(shot "$3-menu")
        d=$(crop_diff "$before" "$after" "200x150+$((left + $1 + 2))+$((top + $2 + 2))")
        [ "${d:-0}" -gt 500 ] || fail "$WM_NAME: no $3 menu on a right click ($d)"
        xdotool key Escape; sleep 0.4
        f1_shows_map "$guide" "$WM_NAME after the $3 menu"
    done

    # Dragging the frame moves the window.
    drag $((left + 400)) $((top + 20)) $((left + 500)) $((top + 70))
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$X,$Y" = "$((left + 100)),$((top + 50))" ] || fail "$WM_NAME: the drag left the window at $X,$Y"
    shot dragged >/dev/null
    xdotool windowfocus --sync "$win"
    f1_shows_map "$guide" "$WM_NAME after the drag"

    # The exit button ends the program at the press, and the settings are written.
    xdotool mousemove $((X + EXIT_X)) $((Y + EXIT_Y)) mousedown 1
    wait_game_end 10 || fail "$WM_NAME: the exit button did not end the program"
    xdotool mouseup 1
    grep -q "^piece_num	10$" "$GAME/PELTORC.TXT" || fail "$WM_NAME: piece_num not written"
    grep -q "^win_left   $X$" "$GAME/PELTORC.TXT" || fail "$WM_NAME: win_left not written"
    grep -q "^win_top    $Y$" "$GAME/PELTORC.TXT" || fail "$WM_NAME: win_top not written"
    grep -q "^skin	TRUE$" "$GAME/PELTORC.TXT" || fail "$WM_NAME: skin not written"

    # Esc still ends a skinned game.
    skin_settings $left $top
    start_game "$GAME/data/港町.bmp"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$WM_NAME: no play title at the second start"
    send_keys "$win" Escape
    wait_game_end 10 || fail "$WM_NAME: Esc did not end the skinned game"
}

# A skin without its background picture: the missing picture is named, then one message says
# the normal frame is used, and the game plays in the normal frame with its menu bar.
run_fallback() {
    WM_NAME=$1
    local box n
    mv "$GAME/skin/win_0.bmp" "$E2E_TMP/win_0.bmp"
    skin_settings 40 30
    start_game "$GAME/data/港町.bmp"
    for n in 1 2; do
        box=$(wait_window "^pelto$") || fail "$WM_NAME: message $n about the unusable skin did not show"
        shot "fallback-message-$n" >/dev/null
        send_keys "$box" Return
        # This box goes (the next one, of the same title, may follow at once).
        for _ in $(seq 1 30); do xdotool search --onlyvisible --name "^pelto$" 2>/dev/null | grep -qx "$box" || break; sleep 0.1; done
    done
    # The frame's title, not the message box's "pelto".
    win=$(wait_window "ｐｅｌｔｏ|残り") || fail "$WM_NAME: no frame after the messages"
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$WM_NAME: no play in the normal frame"
    ! xdotool search --onlyvisible --name "^pelto$" >/dev/null 2>&1 || fail "$WM_NAME: a third message"
    shot fallback-frame >/dev/null
    send_keys "$win" Escape
    wait_game_end 10 || fail "$WM_NAME: Esc did not end the game in the normal frame"
    mv "$E2E_TMP/win_0.bmp" "$GAME/skin/win_0.bmp"
}

# A stored place on no screen, as after unplugging a second monitor: the skinned window comes
# onto the screen (1280 x 1024) whole, with its size, where the normal frame would (the nearest
# place that fits), and its frame is seen at its far corners. Without a window manager it was
# once not seen at all, under openbox only an 88 x 66 corner of it.
run_off_screen() {
    WM_NAME=$1
    local at X Y WIDTH HEIGHT SCREEN WINDOW corner
    for at in "5000 3000 400 360" "-5000 -3000 0 0" "1000 200 400 200"; do
        set -- $at
        row_settings FALSE 4
        printf 'skin\tTRUE\nwin_left\t%d\nwin_top\t%d\n' "$1" "$2" >> "$GAME/PELTORC.TXT"
        start_game "$GAME/data/港町.bmp"
        win=$(wait_window "ｐｅｌｔｏ|pelto")
        wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$WM_NAME, stored at $1 $2: no play title"
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$win")"
        shot "off-screen-$1-$2" >/dev/null
        [ "$X,$Y,$WIDTH,$HEIGHT" = "$3,$4,$SKIN_W,$SKIN_H" ] ||
            fail "$WM_NAME, stored at $1 $2: frame at $X,$Y ${WIDTH}x$HEIGHT, not at $3,$4"
        for corner in "3 3" "$((SKIN_W - 4)) $((SKIN_H - 4))"; do
            case "$(window_pixel "$win" $corner)" in
            [0-9],* | [0-9][0-9],* | 1[0-4][0-9],*) ;;
            *) fail "$WM_NAME, stored at $1 $2: no dark frame at $corner: $(window_pixel "$win" $corner)" ;;
            esac
        done
        send_keys "$win" Escape
        wait_game_end 10 || fail "$WM_NAME, stored at $1 $2: Esc did not end the game"
    done
}

run_skin none
run_off_screen none
run_fallback none
start_wm openbox
run_skin openbox
run_off_screen openbox
run_fallback openbox
