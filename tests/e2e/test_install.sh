#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix, run by players who cannot write
# it. The first start makes the player's own folder (~/.local/share/pelto) from the installed
# data; a picture whose path holds blanks and Japanese letters, handed over through the desktop
# entry's command line as a file manager does, starts the puzzle; the settings and the saved game
# go to that folder and nowhere else; a second player gets a folder of their own and never sees
# the first one's game; the first one's next start offers their saved game back; a player whose
# home cannot take the folder is told so and plays on without saving. The installed
# desktop entries and AppStream description pass their validators.
source "$PELTO_E2E_LIB"
: "${PELTO_BUILD_DIR:?PELTO_BUILD_DIR must name the build folder}"

PREFIX="$E2E_TMP/prefix"
cmake --install "$PELTO_BUILD_DIR" --prefix "$PREFIX" > "$E2E_TMP/install.log" ||
    fail "cmake --install failed: $(tail -n 5 "$E2E_TMP/install.log")"
APPS="$PREFIX/share/applications"
for f in "$PREFIX/bin/pelto" "$PREFIX/bin/pelto-cut" "$PREFIX/bin/peltorc" "$APPS/pelto.desktop" \
         "$APPS/peltorc.desktop" "$PREFIX/share/pelto/data/港町.bmp" "$PREFIX/share/pelto/SOUND/SOUND.TXT" \
         "$PREFIX/share/icons/hicolor/48x48/apps/pelto.png" "$PREFIX/share/man/man1/pelto-cut.1.gz"; do
    [ -f "$f" ] || fail "not installed: ${f#"$PREFIX"/}"
done

# --- the installed files pass their validators -------------------------------------------------
desktop-file-validate "$APPS/pelto.desktop" "$APPS/peltorc.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$PREFIX"/share/metainfo/*.metainfo.xml > "$E2E_TMP/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$E2E_TMP/appstream.log")"
grep -qx 'MimeType=image/bmp;image/jpeg;image/png;image/webp;image/gif;image/tiff;image/heic;image/heif;image/avif;' "$APPS/pelto.desktop" || fail "pelto.desktop takes other types"

# --- the players --------------------------------------------------------------------------------
# As root, each player is a user id of their own with no rights to the install (no account is
# made); otherwise the install is made read-only and the players differ by their home folders.
chmod 755 "$E2E_TMP"
SWITCH_USER=0
if [ "$(id -u)" -eq 0 ] && setpriv --reuid=64101 --regid=64101 --clear-groups true 2>/dev/null; then
    SWITCH_USER=1
else
    chmod -R a-w "$PREFIX"
    on_exit "chmod -R u+w '$PREFIX'"
fi
make_home() {
    mkdir -p "$E2E_TMP/$1"
    [ "$SWITCH_USER" -eq 0 ] || chown "$2:$2" "$E2E_TMP/$1"
    echo "$E2E_TMP/$1"
}
HOME_A=$(make_home home-a 64101)
HOME_B=$(make_home home-b 64102)
FOLDER_A="$HOME_A/.local/share/pelto"
FOLDER_B="$HOME_B/.local/share/pelto"
# A picture from the player's own files, as a file manager hands it over.
mkdir -p "$E2E_TMP/写真 集"
pic="$E2E_TMP/写真 集/夏の 港 町.bmp"
cp "$PREFIX/share/pelto/data/港町.bmp" "$pic"
chmod -R a+rX "$E2E_TMP/写真 集"

# Starts the installed game as player $1 (uid) with home $2, from the home folder, with the rest
# as the command line.
start_player() {
    local uid=$1 home=$2 as=() run="$E2E_TMP/run-$1"; shift 2
    # The session's runtime folder, private to the player as a login gives it.
    mkdir -p -m 700 "$run"
    [ "$SWITCH_USER" -eq 0 ] || { as=(setpriv --reuid="$uid" --regid="$uid" --clear-groups); chown "$uid:$uid" "$run"; }
    (cd "$home" && exec "${as[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$run" DISPLAY="$DISPLAY" LANG=C.UTF-8 \
        PATH="$PREFIX/bin:/usr/bin:/bin" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
        "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
    GAME_PID=$!
}
# The desktop entry's command line with %f replaced by the file, one argument whatever it holds,
# as the desktop's launcher runs it.
exec_line() {
    local word
    EXEC=()
    for word in $(sed -n 's/^Exec=//p' "$APPS/pelto.desktop"); do
        if [ "$word" = "%f" ]; then EXEC+=("$1"); else EXEC+=("$word"); fi
    done
}
# Runs the puzzle of the spaced picture as player $1 (uid) with home $2 until its play title
# shows, then ends it with Esc, which saves the game in play.
play_and_save() {
    local uid=$1 home=$2 win
    exec_line "$pic"
    start_player "$uid" "$home" "${EXEC[@]}"
    win=$(wait_window "ｐｅｌｔｏ|pelto" 150) || fail "player $uid: no window"
    wait_title "$win" "残り19ﾋﾟｰｽ" 150 > /dev/null || fail "player $uid: the picture did not start a puzzle"
    import -window root "$E2E_ART/install-play-$uid.png"
    send_keys "$win" Escape
    wait_game_end 15
    [ "$GAME_RC" -eq 0 ] || fail "player $uid: the game ended with $GAME_RC"
}

touch "$E2E_TMP/stamp"
start_x

# --- player A: the first start makes the folder; the puzzle is played and saved -------------------
[ ! -e "$FOLDER_A" ] || fail "the folder exists before the first start"
play_and_save 64101 "$HOME_A"
[ -L "$FOLDER_A/data/港町.bmp" ] || fail "the sample pictures were not linked into the player's folder"
[ -L "$FOLDER_A/bkimg/タイル１.BMP" ] || fail "the background tiles were not linked"
[ -f "$FOLDER_A/SOUND/SOUND.TXT" ] && [ ! -L "$FOLDER_A/SOUND/SOUND.TXT" ] || fail "the sound table was not copied"
[ -f "$FOLDER_A/PELTORC.TXT" ] || fail "the settings were not written in the player's folder"
[ -f "$FOLDER_A/PELTODT.TXT" ] || fail "the game was not saved in the player's folder"
# The game collects an opened picture into its picture folder (data/, a folder of the player's
# own) and plays that copy.
cmp -s "$pic" "$FOLDER_A/data/夏の 港 町.bmp" || fail "the picture was not collected into the player's data/"
head -n 1 "$FOLDER_A/PELTODT.TXT" | grep -qxF "fname=data/夏の 港 町.bmp" ||
    fail "the saved game names another picture: $(head -n 1 "$FOLDER_A/PELTODT.TXT")"
saved_a=$(md5sum < "$FOLDER_A/PELTODT.TXT")

# --- player B: a folder of their own; A's game is not offered (the puzzle starts at once) --------
play_and_save 64102 "$HOME_B"
[ -f "$FOLDER_B/PELTODT.TXT" ] && [ -f "$FOLDER_B/PELTORC.TXT" ] || fail "player B's files are missing"
[ "$(md5sum < "$FOLDER_A/PELTODT.TXT")" = "$saved_a" ] || fail "player B changed player A's saved game"

# --- player A again: the saved game is offered and resumed ------------------------------------------
# With sound effects on, the installed game loads its sound module from the install (a machine
# without a sound server still loads it, and stays silent).
printf 'sound\tTRUE\ntrace\tTRUE\n' >> "$FOLDER_A/PELTORC.TXT"
start_player 64101 "$HOME_A" pelto
box=$(wait_window "pelto 継続確認" 150) || fail "player A's saved game was not offered"
send_keys "$box" Return
win=$(wait_window "ｐｅｌｔｏ|pelto")
wait_title "$win" "残り19ﾋﾟｰｽ" 150 > /dev/null || fail "player A's game did not come back"
send_keys "$win" Escape
wait_game_end 15
grep -q "sound module $PREFIX/bin/.*/pelto/pelto-sound.so$" "$FOLDER_A/PELTOTR.TXT" ||
    fail "the installed sound module was not loaded: $(grep 'sound' "$FOLDER_A/PELTOTR.TXT" | head -n 3)"

# --- player C cannot have a folder (a home they cannot write): told, and the game still runs ------
HOME_C=$(make_home home-c 0)
chmod 555 "$HOME_C"
start_player 64103 "$HOME_C" pelto
box=$(wait_window "^pelto$" 150) || fail "player C was not told that the folder cannot be made"
import -window root "$E2E_ART/install-no-folder.png"
send_keys "$box" Return
win=$(wait_window "ｐｅｌｔｏ") || fail "player C: no game window after the message"
send_keys "$win" ctrl+x
wait_game_end 15
[ -z "$(ls -A "$HOME_C")" ] || fail "something was written in player C's home: $(ls -A "$HOME_C")"

# --- the game's files are in the players' folders and nowhere else ---------------------------------
written=$(find "$E2E_TMP" -path "$GAME" -prune -o -newer "$E2E_TMP/stamp" -type f \
    \( -iname 'pelto*.txt' -o -iname 'piece_*.bmp' -o -name '夏の 港 町*' \) -print | sort)
expected=$(printf '%s\n' "$FOLDER_A/PELTODT.TXT" "$FOLDER_A/PELTORC.TXT" "$FOLDER_A/PELTOTR.TXT" \
    "$FOLDER_A/data/夏の 港 町.bmp" \
    "$FOLDER_B/PELTODT.TXT" "$FOLDER_B/PELTORC.TXT" "$FOLDER_B/data/夏の 港 町.bmp" | sort)
[ "$written" = "$expected" ] || fail "the game wrote elsewhere: $written"
changed=$(find "$PREFIX" -newer "$E2E_TMP/stamp" | head -n 5)
[ -z "$changed" ] || fail "the install was changed: $changed"
echo "installed game played by two players, each in a folder of their own"
