#!/usr/bin/env bash
# A whole game with the mouse in presenter mode (ddraw TRUE, the default, set explicitly): four
# pieces laid out in rows, no turning or flipping; every piece is dragged next to the first one,
# the title counts down to 残り0ﾋﾟｰｽ and the clock stops. On the way a selection band is dragged
# over empty desk and must be visible while the button is held, and the desk colour must
# show around the pieces.
source "$PELTO_E2E_LIB"
start_x

row_settings TRUE
start_four_pieces
piece_places "$win" "$pic"
read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"

# Colour of one screen pixel as "r,g,b" (0..255).
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p;s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*#.*/\1,\2,\3/p' | head -n 1
}

# The pieces are drawn from the presenter: the first piece's centre is not the desk colour, and
# empty desk is.
import -window root "$E2E_ART/presenter-start.png"
[ "$(pixel "$E2E_ART/presenter-start.png" 1000 800)" = "40,90,60" ] || fail "empty desk is not the background colour"
[ "$(pixel "$E2E_ART/presenter-start.png" "$x0" "$y0")" != "40,90,60" ] || fail "no piece drawn at ($x0, $y0)"

# A selection band over empty desk, visible while the button is held.
bx=900; by=700; ex=1150; ey=900
xdotool mousemove "$bx" "$by"; sleep 0.1
xdotool mousedown 1; sleep 0.1
for i in 1 2 3 4 5; do
    xdotool mousemove $((bx + (ex - bx) * i / 5)) $((by + (ey - by) * i / 5)); sleep 0.05
done
sleep 0.3
import -window root "$E2E_ART/presenter-band.png"
xdotool mouseup 1; sleep 0.2
# Click outside the band so that it goes away again.
xdotool mousemove 1000 600 click 1; sleep 0.3
top=$(convert "$E2E_ART/presenter-band.png" -crop "$((ex - bx - 10))x1+$((bx + 5))+$by" -depth 8 txt:- | grep -c "#000000" || true)
left=$(convert "$E2E_ART/presenter-band.png" -crop "1x$((ey - by - 10))+$bx+$((by + 5))" -depth 8 txt:- | grep -c "#000000" || true)
[ "$top" -ge 50 ] || fail "band's top edge not visible ($top black pixels)"
[ "$left" -ge 40 ] || fail "band's left edge not visible ($left black pixels)"
# A dotted line: not every pixel black.
[ "$top" -lt $((ex - bx - 10)) ] || fail "band's top edge is not dotted"

play_four_pieces_to_the_end "$win" presenter
