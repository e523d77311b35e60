#!/usr/bin/env bash
# The saved game: Esc ends a game in play and saves it without asking; the next start offers it,
# Return (はい) takes it, the same puzzle comes back with its clock going on and the saved game
# stays on disk while it is played. A puzzle prepared by pelto-cut --save is offered and resumed
# the same way.
source "$PELTO_E2E_LIB"
start_x

cat > "$GAME/PELTORC.TXT" <<'SET'
piece_num	20
stretch_size	300
kaiten	FALSE
hanten	FALSE
image	FALSE
dtsave	TRUE
view	FALSE	FALSE	data
back_type	1
back_color	{40,90,60}
SET
pic="$GAME/data/港町.bmp"

# The play title's seconds: "... 残りNﾋﾟｰｽ  H時M分S秒".
title_seconds() {
    local t=$1 h m s
    [[ $t =~ ([0-9]+)時([0-9]+)分([0-9]+)秒$ ]] || { echo -1; return; }
    h=${BASH_REMATCH[1]} m=${BASH_REMATCH[2]} s=${BASH_REMATCH[3]}
    echo $((h * 3600 + m * 60 + s))
}
# Takes the start-up offer with Return (the first button, はい, is the default).
accept_offer() {
    local box
    box=$(wait_window "pelto 継続確認")
    import -window root "$E2E_ART/savegame-offer.png"
    send_keys "$box" Return
}

# --- a game in play, ended with Esc --------------------------------------------------------------
start_game "$pic"
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り19ﾋﾟｰｽ" 150 > /dev/null
sleep 3.2
before=$(xdotool getwindowname "$win")
secs=$(title_seconds "$before")
[ "$secs" -ge 2 ] || fail "the clock did not run: $before"
import -window root "$E2E_TMP/before.png"
send_keys "$win" Escape
wait_game_end 10
[ "$GAME_RC" -eq 0 ] || fail "game ended with $GAME_RC"
[ -f "$GAME/PELTODT.TXT" ] || fail "Esc did not save the game"
head -n 1 "$GAME/PELTODT.TXT" | grep -qF "fname=$pic" || fail "saved game names another picture: $(head -n 1 "$GAME/PELTODT.TXT")"
elap=$(sed -n 's/^elap=//p' "$GAME/PELTODT.TXT")
[ "$elap" -ge "$secs" ] || fail "saved $elap s, the title showed $secs s"

# --- the next start offers it; Return resumes ---------------------------------------------------
start_game
accept_offer
win=$(wait_window "ｐｅｌｔｏ|pelto")
after=$(wait_title "$win" "残り19ﾋﾟｰｽ" 150)
# The same picture, size and grid.
[ "${after%%残り*}" = "${before%%残り*}" ] || fail "another puzzle came back: $after (was $before)"
import -window root "$E2E_TMP/after.png"
cp "$E2E_TMP/after.png" "$E2E_ART/savegame-resumed.png"
# Every piece where it lay: the screens before and after are the same.
diff_px=$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/after.png" null: 2>&1 || true)
[ "${diff_px%% *}" -lt 50 ] 2>/dev/null || fail "the desk differs from the saved one in $diff_px pixels"
[ -e "$GAME/PELTODT.TXT" ] || fail "the resumed game is no longer on disk"
# The clock goes on from the saved seconds.
sleep 2.2
now=$(title_seconds "$(xdotool getwindowname "$win")")
[ "$now" -ge $((elap + 2)) ] || fail "clock restarted: $now s after resuming $elap s"

# Closing asks; はい (Return) saves again.
send_keys "$win" ctrl+x
box=$(wait_window "保存確認")
send_keys "$box" Return
wait_game_end 10
[ -f "$GAME/PELTODT.TXT" ] || fail "the question on closing did not save"

# --- a puzzle prepared by pelto-cut --save ------------------------------------------------------
rm -f "$GAME/PELTODT.TXT"
"$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --seed 11 --save "$GAME/PELTODT.TXT" "$pic" "$E2E_TMP/pieces" > /dev/null
[ -f "$GAME/PELTODT.TXT" ] || fail "pelto-cut --save wrote nothing"
start_game
accept_offer
win=$(wait_window "ｐｅｌｔｏ|pelto")
t=$(wait_title "$win" "残り19ﾋﾟｰｽ" 150)
case "$t" in *"0時0分"*) ;; *) fail "prepared puzzle should start at 0 s: $t" ;; esac
[ -e "$GAME/PELTODT.TXT" ] || fail "the prepared game is no longer on disk"
import -window root "$E2E_ART/savegame-prepared.png"
send_keys "$win" ctrl+x
box=$(wait_window "保存確認")
send_keys "$box" Return
wait_game_end 10
