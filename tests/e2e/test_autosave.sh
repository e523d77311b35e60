#!/usr/bin/env bash
# Nothing lost: a game killed with kill -9 comes back at the next start as it was a few seconds
# before; a picture whose name is not UTF-8 plays, is saved and resumes; declining the offer
# when the game was opened with a picture ("open with") plays that picture; いいえ on closing
# deletes the game's saved copy.
source "$PELTO_E2E_LIB"
start_x

row_settings FALSE 4
sed -i 's/^dtsave\tFALSE$/dtsave\tTRUE/' "$GAME/PELTORC.TXT"
save="$GAME/PELTODT.TXT"

# The saved game's piece count (its pmax line); 0 when there is none.
saved_pieces() { sed -n 's/^pmax=//p' "$save" 2>/dev/null || echo 0; }
# Takes the start-up offer with Return (はい, the default button).
accept_offer() { send_keys "$(wait_window "pelto 継続確認")" Return; }

# --- a game killed with kill -9 after a join and a move ------------------------------------------
start_four_pieces "kill"
piece_places "$win" "$pic"
read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"
read -r _ pno x y _ _ _ _ <<< "${PIECES[1]}"
# The first piece joins the one it belongs next to: written at once.
drag "$x" $((y + 30)) $((x0 + (pno % 2) * 150)) $((y0 + (pno / 2) * 112 + 30))
wait_title "$win" "残り2ﾋﾟｰｽ" 30 > /dev/null || fail "no join"
# Another piece is only moved; the quiet spell after it writes it too.
read -r _ _ x y _ _ _ _ <<< "${PIECES[2]}"
drag "$x" $((y + 30)) $((x + 40)) $((y + 70))
moved_title=$(xdotool getwindowname "$win")
sleep 4.5
import -window root "$E2E_TMP/before-kill.png"
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
[ "$(saved_pieces)" = 3 ] || fail "after the kill the saved game holds $(saved_pieces) pieces, not 3"

start_game
accept_offer
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り2ﾋﾟｰｽ" 150 > /dev/null || fail "the killed game did not come back"
sleep 0.5
import -window root "$E2E_TMP/after-kill.png"
cp "$E2E_TMP/after-kill.png" "$E2E_ART/autosave-after-kill.png"
# Every piece where it lay when the game was killed (the title's clock aside).
diff_px=$(compare -metric AE -fuzz 2% "$E2E_TMP/before-kill.png" "$E2E_TMP/after-kill.png" null: 2>&1 || true)
[ "${diff_px%% *}" -lt 2000 ] 2>/dev/null || fail "the desk differs from the one killed in $diff_px pixels"
[ -e "$save" ] || fail "the resumed game is no longer on disk"

# いいえ on closing: the game's saved copy goes.
send_keys "$win" ctrl+x
box=$(wait_window "保存確認")
send_keys "$box" Tab space
wait_game_end 10
[ ! -e "$save" ] || fail "いいえ on closing kept the saved game"

# --- a picture whose name is not UTF-8 ------------------------------------------------------------
odd="$GAME/data/bad"$'\xff\xfe'".bmp"
cp "$GAME/data/港町.bmp" "$odd"
start_game "$odd"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り3ﾋﾟｰｽ" 150 > /dev/null || fail "the odd name did not play"
send_keys "$win" Escape
wait_game_end 10
# Collected into the picture folder it is already in: the same bytes, relative to the game folder.
[ "$(head -n 1 "$save")" = "fname=data/bad"$'\xff\xfe'".bmp" ] || fail "the saved game names another picture: $(head -n 1 "$save" | od -c | head -n 3)"

# Opened with another picture while the saved game waits: はい resumes the saved game.
start_game "$GAME/data/港町.bmp"
accept_offer
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り3ﾋﾟｰｽ" 150 > /dev/null || fail "the saved game of the odd name did not resume"
if xdotool search --onlyvisible --name "pelto 継続失敗" > /dev/null 2>&1; then fail "the resume was refused"; fi
import -window root "$E2E_ART/autosave-odd-name.png"
send_keys "$win" Escape
wait_game_end 10

# Opened with a picture, the offer declined (Esc answers いいえ): the picture plays.
start_game "$GAME/data/港町.bmp"
send_keys "$(wait_window "pelto 継続確認")" Escape
win=$(wait_window "ｐｅｌｔｏ|pelto")
title=$(wait_title "$win" "残り3ﾋﾟｰｽ" 150) || fail "declining the offer left no game"
case "$title" in *港町*) ;; *) fail "declining the offer played another picture: $title" ;; esac
# The declined game is gone; the new one is on disk.
for _ in $(seq 1 30); do grep -q "^fname=.*港町" "$save" 2>/dev/null && break; sleep 0.1; done
grep -q "^fname=.*港町" "$save" || fail "the picture played is not the saved game: $(head -n 1 "$save")"
send_keys "$win" Escape
wait_game_end 10
