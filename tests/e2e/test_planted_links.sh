#!/usr/bin/env bash
# Another user cannot make the game overwrite the player's files. The player's own game folder
# ($XDG_DATA_HOME/pelto, here in a folder open to all like /tmp) was made first by another user,
# open to everybody (0777), with links named like the game's files (settings, saved game, trace
# log, exported piece) that point at the player's private files. The player is told when the
# game starts, plays, exports every piece (refused, with a message), ends with Esc (the save is
# refused, with a message) and the settings are not written at the end; the edge-shape editor
# is told the same and writes nothing when closed. Afterwards the player's files are as they were
# and the planted folder holds only what the other user put there.
source "$PELTO_E2E_LIB"
PLAYER=64121
OTHER=64122
if [ "$(id -u)" -ne 0 ] || ! setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups true 2>/dev/null; then
    echo "two users are needed: run as root, with setpriv" >&2
    exit 77
fi
as_user() { local uid=$1; shift; setpriv --reuid="$uid" --regid="$uid" --clear-groups "$@"; }

# The game as installed for everybody: its folder is root's, so the player's files go to their
# own folder under XDG_DATA_HOME.
chmod 755 "$E2E_TMP"
chmod -R a+rX,go-w "$GAME"
HOME_P="$E2E_TMP/home"
mkdir -m 755 "$HOME_P"
chown "$PLAYER:$PLAYER" "$HOME_P"
SHARED="$E2E_TMP/shared"
mkdir -m 1777 "$SHARED"
PLANTED="$SHARED/pelto"

# The player's private files, and the other user's trap.
as_user $PLAYER sh -c "umask 077
    printf 'my own settings\n' > '$HOME_P/notes.txt'
    printf 'my diary\n' > '$HOME_P/diary.txt'
    printf 'my picture\n' > '$HOME_P/picture.bmp'
    printf 'my log\n' > '$HOME_P/log.txt'"
as_user $OTHER sh -c "umask 0
    mkdir -m 777 '$PLANTED'
    ln -s '$HOME_P/notes.txt' '$PLANTED/PELTORC.TXT'
    ln -s '$HOME_P/diary.txt' '$PLANTED/PELTODT.TXT'
    ln -s '$HOME_P/picture.bmp' '$PLANTED/PIECE_000.BMP'
    ln -s '$HOME_P/log.txt' '$PLANTED/PELTOTR.TXT'"
victims() { (cd "$HOME_P" && stat -c '%n %a %U' notes.txt diary.txt picture.bmp log.txt && md5sum notes.txt diary.txt picture.bmp log.txt); }
planted() { (cd "$PLANTED" && for f in $(ls -A); do echo "$f $(stat -c '%U %F' "$f") $(readlink "$f")"; done); }
victims_before=$(victims)
planted_before=$(planted)

# Runs program $1 of the game folder as the player, with the rest as its arguments.
start_as_player() {
    local program=$1 run="$E2E_TMP/run"; shift
    mkdir -p -m 700 "$run"
    chown "$PLAYER:$PLAYER" "$run"
    (cd "$HOME_P" && exec setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups env -i HOME="$HOME_P" \
        XDG_DATA_HOME="$SHARED" XDG_RUNTIME_DIR="$run" DISPLAY="$DISPLAY" LANG=C.UTF-8 PATH=/usr/bin:/bin \
        QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$GAME/$program" "$@" \
        >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
    GAME_PID=$!
}
touch "$E2E_TMP/stamp"
start_x
start_wm openbox

# --- the game ------------------------------------------------------------------------------------
start_as_player pelto "$GAME/data/港町.bmp"
answer_box "^pelto$" "start"
# The frame's title: "ｐｅｌｔｏ" until the puzzle is cut, then the puzzle's title.
win=$(wait_window "ｐｅｌｔｏ|^pelto .*ﾋﾟｰｽ" 150) || fail "no game window after the message"
wait_title "$win" "残り19ﾋﾟｰｽ" 150 > /dev/null || fail "the picture did not start a puzzle"
# ﾌｧｲﾙ → BMPで保存 → 全ピース: refused at the first piece, with one message.
send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Down Down Down Down Right
sleep 0.3
xdotool key Down Down Down Return
answer_box "^pelto 通知$" "export"
sleep 1
[ -z "$(xdotool search --onlyvisible --name '^pelto 通知$' 2>/dev/null)" ] || fail "more than one message for the export"
# Esc saves the game in play (dtsave): refused, with a message, and the game stays.
send_keys "$win" Escape
answer_box "^pelto 通知$" "save"
sleep 0.5
kill -0 "$GAME_PID" || fail "the game ended although its save was refused"
# Closing asks again; いいえ (the second button) ends the game without saving.
send_keys "$win" ctrl+x
box=$(wait_window "^保存確認$") || fail "closing did not ask about saving"
send_keys "$box" Tab Return
wait_game_end 30 || fail "the game did not end"
[ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC"

# --- the edge-shape editor -------------------------------------------------------------------------
start_as_player peltorc
answer_box "^peltorc$" "peltorc-start"
sleep 0.5
ed=$(wait_window "^peltorc$" 100) || fail "no editor window"
xdotool windowfocus --sync "$ed"
xdotool key alt+F4
wait_game_end 15 || fail "the editor did not end"
[ "$GAME_RC" -eq 0 ] || fail "the editor ended with $GAME_RC"

# --- nothing of the player's was changed, nothing was written --------------------------------------
[ "$(victims)" = "$victims_before" ] || fail "the player's files changed: $(victims)"
[ "$(planted)" = "$planted_before" ] || fail "the planted folder changed: $(planted)"
# (What the desktop's libraries keep in the player's home, fonts and such, is no file of the game's.)
written=$(find "$E2E_TMP" -newer "$E2E_TMP/stamp" -type f ! -path "$E2E_TMP/run/*" ! -path "$E2E_TMP/xdg/*" \
    ! -path "$HOME_P/.cache/*" ! -path "$HOME_P/.config/*" ! -name stdout ! -name stderr ! -name display \
    ! -name wm.out -print)
[ -z "$written" ] || fail "files were written: $written"
echo "planted links: the player was told, and none of the player's files changed"
