#!/usr/bin/env bash
# A whole game with the mouse: four pieces laid out in rows, no turning or flipping; every
# piece is dragged next to the first one, the title counts down to 残り0ﾋﾟｰｽ and the clock stops.
# Desk-image mode (ddraw FALSE); presenter mode has its own test.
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
ddraw	FALSE
back_type	1
back_color	{40,90,60}
SET
pic="$GAME/data/港町.bmp"
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")

# Wait for the play clock in the title.
title=""
for _ in $(seq 1 100); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *残り3ﾋﾟｰｽ*) break ;; esac
    sleep 0.1
done
case "$title" in *残り3ﾋﾟｰｽ*) ;; *) fail "no play title: $title" ;; esac

# Where the pieces lie: the batch cutter makes the same puzzle for the same board size.
geo=$(xdotool getwindowgeometry --shell "$win")
eval "$geo"
board="$((WIDTH + 1))x$((HEIGHT + 1))"
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --board "$board" "$pic" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
mapfile -t rows < "$E2E_TMP/pieces.txt"
[ "${#rows[@]}" -eq 4 ] || fail "expected 4 pieces, got ${#rows[@]}"
read -r _ _ x0 y0 w0 h0 _ _ <<< "${rows[0]}"
# Cells are 150 x 112 for a 300 x 224 picture in a 2 x 2 grid.
cw=150; ch=112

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
    if [ "$k" -eq 2 ]; then import -window root "$E2E_ART/play-midgame.png"; fi
done

for _ in $(seq 1 30); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *残り0ﾋﾟｰｽ*) break ;; esac
    sleep 0.1
done
import -window root "$E2E_ART/play-complete.png"
case "$title" in *残り0ﾋﾟｰｽ*) ;; *) fail "not complete: $title" ;; esac
# The clock has stopped: the title stays the same over two seconds.
sleep 2.2
[ "$(xdotool getwindowname "$win")" = "$title" ] || fail "clock still running"
send_keys "$win" ctrl+x
wait_game_end 10
