#!/usr/bin/env bash
# The board's zoom in play, without and with a window manager (openbox): Ctrl+minus twice shows
# the desk at 50 %, a piece dragged by half its desk distance joins its neighbour, Ctrl+0 shows
# 100 % again around the window's centre, Esc ends the game, and the zoom the player left is
# written to the settings.
source "$PELTO_E2E_LIB"
start_x

# The board's top-left corner on the screen: the frame's client corner (xwininfo counts a
# window manager's frame once), then the first row below the menu bar that shows the desk
# colour at the window's right end, where no piece lies. Sets BX, BY and the board's size BW,
# BH (the board reaches a pixel beyond the frame's client area, as piece_places counts it).
board_origin() {
    local info X Y W H shot="$E2E_TMP/origin.png" dy
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    W=$(sed -n 's/.*Width: *//p' <<<"$info")
    H=$(sed -n 's/.*Height: *//p' <<<"$info")
    import -window root "$shot"
    for dy in $(seq 0 80); do
        if [ "$(pixel "$shot" $((X + W - 10)) $((Y + dy)))" = "40,90,60" ]; then
            BX=$X; BY=$((Y + dy)); BW=$((W + 1)); BH=$((Y + H + 1 - BY)); return 0
        fi
    done
    fail "no desk colour below the menu bar"
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"
    row_settings TRUE
    start_four_pieces "$wm"
    piece_places "$win" "$pic"
    board_origin "$win"
    read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"
    read -r _ pno x y _ _ _ _ <<< "${PIECES[1]}"
    send_keys "$win" ctrl+minus
    send_keys "$win" ctrl+minus
    sleep 0.5
    import -window root "$E2E_ART/zoom-$wm-50.png"
    # At 50 % desk point D shows at client point D / 2 (the view stays at the desk's corner).
    [ "$(pixel "$E2E_ART/zoom-$wm-50.png" $((BX + x0 / 2)) $((BY + y0 / 2)))" != "40,90,60" ] ||
        fail "$wm: no piece at half its place after Ctrl+minus"
    # The neighbour's place beside piece 0 is half a cell (75 x 56) away at 50 %.
    drag $((BX + x / 2)) $((BY + y / 2 + 10)) $((BX + x0 / 2 + (pno % 2) * 75)) $((BY + y0 / 2 + (pno / 2) * 56 + 10))
    wait_title "$win" "残り2ﾋﾟｰｽ" 30 >/dev/null || fail "$wm: the drag at 50 % did not join"
    import -window root "$E2E_ART/zoom-$wm-joined.png"
    send_keys "$win" ctrl+0
    sleep 0.5
    import -window root "$E2E_ART/zoom-$wm-back.png"
    # The desk point at the centre stays there: the view moves to the centre's desk point less
    # half the board, held on the desk (as large as the 1280 x 1024 screen).
    vx=$((BW / 2 < 1280 - BW ? BW / 2 : 1280 - BW)); vx=$((vx < 0 ? 0 : vx))
    vy=$((BH / 2 < 1024 - BH ? BH / 2 : 1024 - BH)); vy=$((vy < 0 ? 0 : vy))
    [ "$(pixel "$E2E_ART/zoom-$wm-back.png" $((BX + x0 - vx)) $((BY + y0 - vy)))" != "40,90,60" ] ||
        fail "$wm: piece 0 not at its place after Ctrl+0 (view $vx,$vy)"
    send_keys "$win" Escape
    wait_game_end 10 || fail "$wm: Esc did not end the game"
    grep -q "^zoom	100$" "$GAME/PELTORC.TXT" || fail "$wm: the zoom was not written back"
    stop_wm
done
