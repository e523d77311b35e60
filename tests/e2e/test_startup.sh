#!/usr/bin/env bash
# The game starts in a folder without settings, Ctrl+X ends it, the settings file then holds
# the defaults in the writer's exact format, and a second start reads the same values back.
# A hand-edited file with bad values follows the reading rules; trace TRUE leaves a full ring.
source "$PELTO_E2E_LIB"
here=$(cd "$(dirname "$0")" && pwd)
start_x

run_and_quit() {
    start_game "$@"
    local win
    win=$(wait_window "ｐｅｌｔｏ")
    sleep 0.5
    [ -n "${SHOT:-}" ] && import -window root "$E2E_ART/$SHOT" && SHOT=""
    send_keys "$win" ctrl+x
    wait_game_end 10
    [ "$GAME_RC" -eq 0 ] || fail "exit code $GAME_RC"
}

# 1. First start: defaults written (the picture scaled for the 1024 lines of the screen: 500).
SHOT=startup.png run_and_quit
[ -f "$GAME/PELTORC.TXT" ] || fail "no settings file written"
diff -u "$here/golden/PELTORC.default.txt" "$GAME/PELTORC.TXT" || fail "default settings differ"
[ ! -e "$GAME/PELTOTR.TXT" ] || fail "trace log created with trace FALSE"

# 2. Second start reads them back and writes the same file.
cp "$GAME/PELTORC.TXT" "$E2E_TMP/first.txt"
run_and_quit
cmp "$E2E_TMP/first.txt" "$GAME/PELTORC.TXT" || fail "second start changed the settings"

# 3. A hand-edited file (Windows line ends, comments, bad values) follows the reading rules.
printf 'piece_num 75 # comment\r\nline_num 11\r\nkage maybe\r\nseiretu\r\nguide 3\r\nkaiten 45\r\nback_color {255,0,0}\r\nback_type 1\r\nback_img missing.bmp\r\ntrace TRUE\r\nunknown_key 1\r\n' > "$GAME/PELTORC.TXT"
run_and_quit
grep -qx $'piece_num\t75' "$GAME/PELTORC.TXT" || fail "piece_num not kept"
grep -qx 'line_num   10' "$GAME/PELTORC.TXT" || fail "bad line_num not rejected"
grep -qx $'kage\tTRUE' "$GAME/PELTORC.TXT" || fail "kage rule"
grep -qx $'kaiten\t90' "$GAME/PELTORC.TXT" || fail "kaiten rule"
grep -qx $'guide\t0' "$GAME/PELTORC.TXT" || fail "guide rule"
grep -qx $'back_color\t{255,0,0}' "$GAME/PELTORC.TXT" || fail "back_color"
grep -qx $'back_type\t1' "$GAME/PELTORC.TXT" || fail "back_type"
grep -qx $'back_img\tnone' "$GAME/PELTORC.TXT" || fail "missing back_img not reset"
grep -qx $'trace\tTRUE' "$GAME/PELTORC.TXT" || fail "trace"
if grep -q $'\r' "$GAME/PELTORC.TXT"; then fail "written file has CR"; fi

# 4. The trace log of that run: a ring of at most 501 lines (a line written over a longer one
# leaves that one's tail, so there may be fewer), beginning with well-formed lines.
[ -f "$GAME/PELTOTR.TXT" ] || fail "no trace log"
n=$(wc -l < "$GAME/PELTOTR.TXT")
[ "$n" -le 501 ] && [ "$n" -ge 300 ] || fail "trace log has $n lines"
head -n 20 "$GAME/PELTOTR.TXT" > "$E2E_TMP/head.txt"
bad=$(grep -cvE '^ {0,6}[0-9]{1,7}\. {0,2}[0-9]{1,3} (MAIN|jig|CUT|desk|save|win98) ' "$E2E_TMP/head.txt" || true)
[ "$bad" -eq 0 ] || fail "$bad malformed trace lines at the top"
grep -q ' MAIN WM_CREATE$' "$GAME/PELTOTR.TXT" || fail "no WM_CREATE line"
grep -q ' MAIN WM_CLOSE$' "$GAME/PELTOTR.TXT" || fail "no WM_CLOSE line"
