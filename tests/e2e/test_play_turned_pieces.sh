#!/usr/bin/env bash
# A whole game with turned pieces (kaiten 90: pieces start at random angles, a click turns them by
# quarter turns, a drag only moves them). The puzzle is prepared by pelto-cut with a fixed seed,
# so the angles are known, and resumed at start-up. The player turns every piece upright with
# short left or right clicks (the fewer needed), then drags the pieces together: the joins need
# every piece within 10 degrees of its neighbours, so the completed puzzle shows that each click
# turned its piece by a quarter, the right way, and kept it in its place. A long press before
# that leaves its piece as it was.
source "$PELTO_E2E_LIB"
start_x

row_settings FALSE
printf 'kaiten\t90\ndtsave\tTRUE\n' >> "$GAME/PELTORC.TXT"
pic="$GAME/data/港町.bmp"
# The board of a maximised window on the 1280 x 1024 screen is 1281 pixels wide: the four pieces
# lie in one row, 300 pixels apart.
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --seed 1 --board 1281x1000 --save "$GAME/PELTODT.TXT" \
    "$pic" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
# The saved game goes once resumed; its angles are what the game reads.
cp "$GAME/PELTODT.TXT" "$E2E_TMP/saved.txt"
mapfile -t PIECES < "$E2E_TMP/pieces.txt"
[ "${#PIECES[@]}" -eq 4 ] || fail "expected 4 pieces, got ${#PIECES[@]}"

# Clicks that bring each piece upright, from its angle as saved: "L n" (n left clicks, each up to
# the next quarter counter-clockwise) or "R n" (right clicks, down to the next quarter).
clicks_upright() {
    awk -v a="$1" 'BEGIN {
        d = int(a * 360 * (1 / (2 * atan2(0, -1)))); b = d % 360; if (b < 0) b += 360
        q = int(b / 90); r = b % 90
        left = (b == 0) ? 0 : 4 - q
        right = (r > 0) ? q + 1 : q
        if (left <= right) print "L", left; else print "R", right
    }'
}

start_game
box=$(wait_window "pelto 継続確認")
send_keys "$box" Return
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り3ﾋﾟｰｽ" 150 >/dev/null || fail "the prepared game was not resumed"
import -window root "$E2E_ART/turned-start.png"

# A long press that does not move only picks a piece up and puts it down: the screen stays the same.
read -r _ _ x y _ _ _ _ <<< "${PIECES[0]}"
xdotool mousemove "$x" $((y + 30)); sleep 0.2
xdotool mousedown 1; sleep 0.6; xdotool mouseup 1; sleep 0.6
import -window root "$E2E_TMP/held.png"
diff_px=$(compare -metric AE "$E2E_ART/turned-start.png" "$E2E_TMP/held.png" null: 2>&1 || true)
[ "${diff_px%% *}" -eq 0 ] 2>/dev/null || fail "a long press changed the desk in $diff_px pixels"

used=""
for k in 0 1 2 3; do
    read -r idx _ x y _ _ _ _ <<< "${PIECES[$k]}"
    ang=$(sed -n "s/^pg\[$idx\]\.p->ang=//p" "$E2E_TMP/saved.txt")
    [ -n "$ang" ] || fail "no angle of piece $idx in the saved game"
    read -r side n <<< "$(clicks_upright "$ang")"
    used="$used$side"
    button=1; [ "$side" = R ] && button=3
    # 30 pixels below the centre in board coordinates is near the centre on the screen (the
    # board lies below the menu bar), well inside the piece whatever its angle.
    xdotool mousemove "$x" $((y + 30)); sleep 0.2
    for _ in $(seq 1 "$n"); do
        xdotool click "$button"; sleep 0.6
    done
done
import -window root "$E2E_ART/turned-upright.png"
# Both ways of turning were used on the way.
case "$used" in *L*R*|*R*L*) ;; *) fail "the seed gives only one way of turning: $used" ;; esac
title=$(xdotool getwindowname "$win")
case "$title" in *"残り3ﾋﾟｰｽ"*) ;; *) fail "a click joined or lost a piece: $title" ;; esac

play_four_pieces_to_the_end "$win" turned
