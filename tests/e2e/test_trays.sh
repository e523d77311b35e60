#!/usr/bin/env bash
# Piece trays in a four-piece game (presenter mode, tray TRUE): "トレイを追加" opens a tray at the
# board's corner; a piece dropped on it goes in (the tray's title counts it), a second piece is
# put before the one under the pointer, one is dragged out onto the desk, the other is taken out
# at its place in the finished picture, and the game is finished with every piece. Under a window
# manager, closing a tray that holds a piece is refused with a message and the tray stays. The
# guide tells the player about trays.
source "$PELTO_E2E_LIB"

# The player's guide in the game folder tells how: the menu item by its name, putting in, taking
# out, scrolling and closing.
guide="$GAME/お読みください.txt"
grep -q "^■ トレイ" "$guide" || fail "the guide has no section on trays"
for word in 「トレイを追加」 入れる 出す スクロール 閉じる; do
    sed -n '/^■ トレイ/,/^■ [^ト]/p' "$guide" | grep -q "$word" || fail "the guide's trays section does not tell: $word"
done

start_x

row_settings TRUE 4
printf 'tray\tTRUE\n' >> "$GAME/PELTORC.TXT"
start_four_pieces
piece_places "$win" "$pic"
read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"

# The menu bar's third item (its place in the menu bar of a 1280 x 1024 screen).
xdotool mousemove 157 11 click 1
tray=$(wait_window "^トレイ<1>") || fail "no tray window"
xdotool windowmove "$tray" 100 650; sleep 0.3
tray_title() { xdotool getwindowname "$tray"; }

# Pieces 1 and 3 go into the tray: the second one dropped over the first goes before it.
read -r _ pno1 x1 y1 _ _ _ _ <<< "${PIECES[1]}"
read -r _ pno3 x3 y3 _ _ _ _ <<< "${PIECES[3]}"
drag "$x1" $((y1 + 30)) 400 760
[ "$(tray_title)" = "トレイ<1>  1 ﾋﾟｰｽ" ] || fail "the first piece did not go in: $(tray_title)"
drag "$x3" $((y3 + 30)) 250 760
[ "$(tray_title)" = "トレイ<1>  2 ﾋﾟｰｽ" ] || fail "the second piece did not go in: $(tray_title)"
import -window root "$E2E_ART/trays-two-pieces.png"
xdotool getwindowname "$win" | grep -q "残り3ﾋﾟｰｽ" || fail "a piece in a tray is still a piece of the game"

# Piece 1 now stands in the second place (tray x 210..419): out onto its place in the picture.
drag 450 760 $((x0 + (pno1 % 2) * 150)) $((y0 + (pno1 / 2) * 112 + 30))
[ "$(tray_title)" = "トレイ<1>  1 ﾋﾟｰｽ" ] || fail "the piece did not come out: $(tray_title)"
# Put down where it belongs, it joins when moved a little.
tx=$((x0 + (pno1 % 2) * 150)); ty=$((y0 + (pno1 / 2) * 112 + 30))
drag "$tx" "$ty" $((tx + 2)) $((ty + 1))
wait_title "$win" "残り2ﾋﾟｰｽ" 30 >/dev/null || fail "the piece from the tray did not join"

# Piece 3 from the first place straight to its place, then the last piece from the desk.
drag 200 760 $((x0 + (pno3 % 2) * 150)) $((y0 + (pno3 / 2) * 112 + 30))
[ "$(tray_title)" = "トレイ<1>  0 ﾋﾟｰｽ" ] || fail "the tray is not empty: $(tray_title)"
tx=$((x0 + (pno3 % 2) * 150)); ty=$((y0 + (pno3 / 2) * 112 + 30))
drag "$tx" "$ty" $((tx + 2)) $((ty + 1))
read -r _ pno2 x2 y2 _ _ _ _ <<< "${PIECES[2]}"
drag "$x2" $((y2 + 30)) $((x0 + (pno2 % 2) * 150)) $((y0 + (pno2 / 2) * 112 + 30))
wait_title "$win" "残り0ﾋﾟｰｽ" 30 >/dev/null || fail "not complete: $(xdotool getwindowname "$win")"
import -window root "$E2E_ART/trays-complete.png"

# A tray holding a piece refuses to close (a window manager sends the close request).
send_keys "$win" ctrl+x
wait_game_end 10 || fail "the game did not end"
rm -f "$GAME/PELTORC.TXT"
row_settings TRUE 4
printf 'tray\tTRUE\n' >> "$GAME/PELTORC.TXT"
start_wm openbox
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "no play title under the window manager"
eval "$(xwininfo -id "$win" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\)/wx=\1/p; s/.*Absolute upper-left Y: *\([0-9-]*\)/wy=\1/p')"
xdotool mousemove $((wx + 157)) $((wy + 11)) click 1
tray=$(wait_window "^トレイ<1>") || fail "no tray window under the window manager"
xdotool windowmove "$tray" 100 650; sleep 0.5
eval "$(xwininfo -id "$tray" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\)/rx=\1/p; s/.*Absolute upper-left Y: *\([0-9-]*\)/ry=\1/p')"
piece_places "$win" "$pic"
read -r _ _ x1 y1 _ _ _ _ <<< "${PIECES[1]}"
drag $((wx + x1)) $((wy + y1 + 30)) $((rx + 100)) $((ry + 100))
[ "$(tray_title)" = "トレイ<1>  1 ﾋﾟｰｽ" ] || fail "no piece went in under the window manager: $(tray_title)"
import -window root "$E2E_ART/trays-openbox.png"
xdotool windowfocus --sync "$tray"
xdotool key alt+F4
tray_refuses_to_close trays
# Quitting ends the puzzle and its trays with it.
send_keys "$win" ctrl+x
wait_game_end 10 || fail "the game did not end with a tray open"
