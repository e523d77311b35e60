#!/usr/bin/env bash
# A desktop scaled to 200 % (QT_SCALE_FACTOR=2): the puzzle is cut at twice the stretch size and
# shown in the screen's own pixels, the pointer reaches the pieces where they are drawn, drags
# join them to the end of the game, and a tray takes a piece and gives it back. In presenter
# mode without a window manager, in desk-image mode under openbox.
source "$PELTO_E2E_LIB"
start_x
export QT_SCALE_FACTOR=2

for run in "none TRUE" "openbox FALSE"; do
    read -r wm ddraw <<< "$run"
    [ "$wm" = none ] || start_wm "$wm"
    row_settings "$ddraw"
    [ "$ddraw" = FALSE ] || printf 'tray\tTRUE\n' >> "$GAME/PELTORC.TXT"
    start_four_pieces "$wm"
    # stretch_size 300 on a screen of twice the pixels: a 600 pixel picture of 2 x 2 cells.
    title=$(xdotool getwindowname "$win")
    case "$title" in *"600×450"*) ;; *) fail "$wm: not cut at twice the size: $title" ;; esac
    import -window root "$E2E_ART/hidpi-$wm-start.png"

    # The pieces where the batch cutter puts them for a board of the window's screen pixels.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    "$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --stretch 600 --board "$((WIDTH + 1))x$((HEIGHT + 1))" \
        "$pic" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
    mapfile -t PIECES < "$E2E_TMP/pieces.txt"
    [ "${#PIECES[@]}" -eq 4 ] || fail "$wm: expected 4 pieces, got ${#PIECES[@]}"
    read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"
    if [ "$ddraw" = TRUE ]; then
        # A tray (the menu bar's third item, at twice its place on an unscaled screen) takes
        # piece 1 and gives it back at its place beside piece 0, where a nudge joins it.
        xdotool mousemove 314 22 click 1
        tray=$(wait_window "^トレイ<1>") || fail "$wm: no tray window"
        xdotool windowmove "$tray" 100 620; sleep 0.3
        eval "$(xdotool getwindowgeometry --shell "$tray")"
        tx=$((X + WIDTH / 2)); ty=$((Y + HEIGHT * 2 / 3))
        read -r _ pno x y _ _ _ _ <<< "${PIECES[1]}"
        drag "$x" $((y + 60)) "$tx" "$ty"
        [ "$(xdotool getwindowname "$tray")" = "トレイ<1>  1 ﾋﾟｰｽ" ] || fail "$wm: the piece did not go in the tray"
        import -window root "$E2E_ART/hidpi-$wm-tray.png"
        px=$((x0 + (pno % 2) * 300)); py=$((y0 + (pno / 2) * 225 + 60))
        drag $((X + 100)) "$ty" "$px" "$py"
        [ "$(xdotool getwindowname "$tray")" = "トレイ<1>  0 ﾋﾟｰｽ" ] || fail "$wm: the piece did not come out of the tray"
        drag "$px" "$py" $((px + 2)) $((py + 1))
        wait_title "$win" "残り2ﾋﾟｰｽ" 30 >/dev/null || fail "$wm: the piece from the tray did not join"
        # The tray, as long as the board is wide, moves out of the way of the second row.
        xdotool windowmove "$tray" 100 1010; sleep 0.3
        PIECES=("${PIECES[0]}" "${PIECES[2]}" "${PIECES[3]}")
    fi
    n=${#PIECES[@]}
    for k in $(seq 1 $((n - 1))); do
        read -r _ pno x y _ _ _ _ <<< "${PIECES[$k]}"
        # Screen and board points differ by the menu bar alone (the window at the screen's
        # corner), the same for the grab and the drop; cells are 300 x 225 screen pixels.
        drag "$x" $((y + 60)) $((x0 + (pno % 2) * 300)) $((y0 + (pno / 2) * 225 + 60))
        wait_title "$win" "残り$((n - 1 - k))ﾋﾟｰｽ" 30 >/dev/null || fail "$wm: piece $pno did not join"
    done
    import -window root "$E2E_ART/hidpi-$wm-complete.png"
    send_keys "$win" Escape
    wait_game_end 10 || fail "$wm: Esc did not end the game"
    stop_wm
done
