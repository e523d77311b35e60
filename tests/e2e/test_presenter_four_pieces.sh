#!/usr/bin/env bash
# A whole game with the mouse in presenter mode (ddraw TRUE, the default, set explicitly): four
# pieces laid out in rows, no turning or flipping; every piece is dragged next to the first one,
# the title counts down to 残り0ﾋﾟｰｽ and the clock stops. On the way a selection band is dragged
# over empty desk and must be visible while the button is held, and the desk colour must
# show around the pieces.
source "$PELTO_E2E_LIB"
start_x

cat > "$GAME/PELTORC.TXT" <<'SET'
piece_num	4
stretch_size	300
kaiten	FALSE
hanten	FALSE
seiretu	TRUE
image	FALSE
dtsave	FALSE
ddraw	TRUE
back_type	1
back_color	{40,90,60}
SET
pic="$GAME/data/港町.bmp"
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")

title=""
for _ in $(seq 1 100); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *残り3ﾋﾟｰｽ*) break ;; esac
    sleep 0.1
done
case "$title" in *残り3ﾋﾟｰｽ*) ;; *) fail "no play title: $title" ;; esac

geo=$(xdotool getwindowgeometry --shell "$win")
eval "$geo"
board="$((WIDTH + 1))x$((HEIGHT + 1))"
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --board "$board" "$pic" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
mapfile -t rows < "$E2E_TMP/pieces.txt"
[ "${#rows[@]}" -eq 4 ] || fail "expected 4 pieces, got ${#rows[@]}"
read -r _ _ x0 y0 _ _ _ _ <<< "${rows[0]}"
cw=150; ch=112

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

drag() {  # from (x, y) to (tx, ty), in steps, holding the left button
    local x=$1 y=$2 tx=$3 ty=$4 i
    xdotool mousemove "$x" "$y"; sleep 0.1
    xdotool mousedown 1; sleep 0.1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + (tx - x) * i / 8)) $((y + (ty - y) * i / 8)); sleep 0.05
    done
    sleep 0.4
    xdotool mouseup 1; sleep 0.3
}

for k in 1 2 3; do
    read -r _ pno x y _ _ _ _ <<< "${rows[$k]}"
    tx=$((x0 + (pno % 2) * cw)); ty=$((y0 + (pno / 2) * ch))
    drag "$x" "$y" "$tx" "$ty"
    if [ "$k" -eq 2 ]; then import -window root "$E2E_ART/presenter-midgame.png"; fi
done

for _ in $(seq 1 30); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *残り0ﾋﾟｰｽ*) break ;; esac
    sleep 0.1
done
import -window root "$E2E_ART/presenter-complete.png"
case "$title" in *残り0ﾋﾟｰｽ*) ;; *) fail "not complete: $title" ;; esac
sleep 2.2
[ "$(xdotool getwindowname "$win")" = "$title" ] || fail "clock still running"
send_keys "$win" ctrl+x
wait_game_end 10
