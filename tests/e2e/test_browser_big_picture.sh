#!/usr/bin/env bash
# A picture folder whose first picture is a 10000 x 10000 BMP (300 MB), without a window manager
# and under openbox: the strip opens at the start, and a click on its close box at once closes it
# without waiting for that picture (the strip is gone within a second, while the thumbnail would
# take seconds to make from the whole picture). Opened again, the strip starts a puzzle of the
# other picture, and F1 still shows the map; with the strip open once more, Esc quits the game
# within a second.
source "$PELTO_E2E_LIB"
start_x
export LC_ALL=C.UTF-8

GROUND=$STRIP_GROUND
# The close box of the strip's own frame: its centre, from the client area's corner (SX, SY).
CLOSE_DX=391 CLOSE_DY=-9

now_ms() { date +%s%3N; }

# A valid 24-bit BMP of 10000 x 10000 pixels: the headers, then 300 MB of rows left as a hole of
# the file (black pixels, no disk taken).
big_bmp() {
    python3 - "$1" <<'PY'
import struct, sys
w = h = 10000
stride = (w * 3 + 3) // 4 * 4
data = stride * h
with open(sys.argv[1], "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + data, 0, 0, 54))
    f.write(struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, data, 2835, 2835, 0, 0))
    f.truncate(54 + data)
PY
}

pixel_at() {
    import -window root "$E2E_TMP/at.png"
    pixel "$E2E_TMP/at.png" "$1" "$2"
}

# Milliseconds from a click on the strip's close box until its fifth slot shows the desk
# (pixel_wait reads that pixel every millisecond; a screenshot would take longer than the wait).
close_strip_ms() {
    local t0
    t0=$(now_ms)
    xdotool mousemove $((SX + CLOSE_DX)) $((SY + CLOSE_DY)) click 1
    "$PELTO_PIXEL_WAIT" $((SX + 370)) $((SY + 40)) "$GROUND" 20000 || { echo 99999; return 0; }
    echo $(( $(now_ms) - t0 ))
}

for wm in none openbox; do
    [ "$wm" = none ] || start_wm "$wm"
    rm -rf "$GAME/data"
    mkdir "$GAME/data"
    big_bmp "$GAME/data/a-big.bmp"
    convert -size 320x240 xc:red BMP3:"$GAME/data/b-red.bmp"

    start_with_strip "start under $wm"
    import -window root "$E2E_ART/$E2E_NAME-$wm-strip.png"
    ms=$(close_strip_ms)
    import -window root "$E2E_ART/$E2E_NAME-$wm-closed.png"
    echo "$wm: the close box took $ms ms"
    [ "$ms" -lt 1000 ] || fail "$wm: the strip took $ms ms to close"

    # The strip again (一覧から選択...): a pick of the red picture starts its puzzle, and F1
    # still shows the position map.
    xdotool windowfocus --sync "$win"
    xdotool key alt+f; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "一覧から選択... under $wm"
    for _ in $(seq 1 50); do
        [ "$(pixel_at $((SX + 120)) $((SY + 40)))" = "255,0,0" ] && break
        sleep 0.2
    done
    xdotool mousemove $((SX + 120)) $((SY + 40)) click 1
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$wm: the red picture never came into play"
    guide=$(wait_window "全体") || fail "$wm: no guide window"
    f1_shows_map "$guide" "after the big picture's strip under $wm"

    # The strip once more, and Esc quits at once while its loader may still be reading.
    xdotool windowfocus --sync "$win"
    xdotool key alt+f; sleep 0.4
    xdotool key Down Return; sleep 0.5
    find_strip "一覧から選択... again under $wm"
    import -window root "$E2E_ART/$E2E_NAME-$wm-again.png"

    # Esc quits at once, while the strip's loader may still be reading.
    xdotool windowfocus --sync "$win"
    t0=$(now_ms)
    xdotool key Escape
    for _ in $(seq 1 1000); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.01
    done
    ms=$(( $(now_ms) - t0 ))
    echo "$wm: Esc took $ms ms to quit"
    wait_game_end 10 || fail "$wm: Esc did not end the game"
    [ "$ms" -lt 1000 ] || fail "$wm: Esc took $ms ms to quit"
    [ "$wm" = none ] || stop_wm
done
