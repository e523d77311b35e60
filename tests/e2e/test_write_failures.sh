#!/usr/bin/env bash
# Files the game cannot write are told, and the player's files stay as they were.
#  - Temporary files of a save that a kill interrupted (.pelto-tmp-*) are gone after the start;
#    a fresh one, and an old one that a writer still holds locked, stay.
#  - A settings file the player made read-only (chmod a-w) is left alone by the game's end and by
#    the edge-shape editor's closing, and each says so.
#  - On a full disk (a small tmpfs of our own, mounted as root; skipped elsewhere): 全ピース stops
#    at the first piece with one message and leaves no empty files, and the settings written by
#    the game's end and by the editor's closing are told lost while the old file stays.
source "$PELTO_E2E_LIB"
start_x
start_wm openbox

# Starts the edge-shape editor of the game folder and closes it (Alt+F4) once it shows.
close_peltorc() {
    local ed
    (cd "$GAME" && exec env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 ./peltorc >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
    GAME_PID=$!
    ed=$(wait_window "^peltorc$") || fail "no editor window"
    sleep 0.5
    xdotool windowfocus --sync "$ed"
    xdotool key alt+F4
}
# Chooses ﾌｧｲﾙ → BMPで保存 → 全ピース in the game window $1.
export_all_pieces() {
    send_keys "$1" alt+f
    sleep 0.3
    xdotool key Down Down Down Down Down Down Right
    sleep 0.3
    xdotool key Down Down Down Return
}
no_box_left() {
    sleep 1
    [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ] || fail "more than one message ($2)"
}
temporaries() { find "$1" -maxdepth 1 -name '.pelto-tmp-*' -printf '%f\n' | sort | tr '\n' ' '; }

# --- stale temporary files go at start -----------------------------------------------------------
row_settings FALSE 4
head -c 768000 /dev/zero > "$GAME/.pelto-tmp-Kil1ed"
touch -d '10 minutes ago' "$GAME/.pelto-tmp-Kil1ed"
printf 'being written' > "$GAME/.pelto-tmp-Fresh1"
printf 'waiting for the disk' > "$GAME/.pelto-tmp-Held01"
touch -d '10 minutes ago' "$GAME/.pelto-tmp-Held01"
# The writer: one process that holds the file locked (flock) until it is killed.
( exec 9<"$GAME/.pelto-tmp-Held01"; flock 9; exec sleep 300 ) >/dev/null 2>&1 &
holder=$!
on_exit "kill $holder"
sleep 0.3
start_four_pieces "stale temporaries"
[ "$(temporaries "$GAME")" = ".pelto-tmp-Fresh1 .pelto-tmp-Held01 " ] ||
    fail "the start did not take exactly the stale temporary: $(temporaries "$GAME")"
send_keys "$win" ctrl+x
wait_game_end 15
kill "$holder" 2>/dev/null || true
rm -f "$GAME"/.pelto-tmp-*

# --- a settings file the player made read-only ----------------------------------------------------
row_settings FALSE 4
chmod a-w "$GAME/PELTORC.TXT"
before=$(md5sum < "$GAME/PELTORC.TXT")
start_four_pieces "read-only settings"
send_keys "$win" ctrl+x
answer_box "^pelto 通知$" "read-only-game"
wait_game_end 15
[ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC"
close_peltorc
answer_box "^peltorc 通知$" "read-only-peltorc"
wait_game_end 15
[ "$(md5sum < "$GAME/PELTORC.TXT")" = "$before" ] || fail "the read-only settings file was replaced"
[ "$(stat -c %a "$GAME/PELTORC.TXT")" = 444 ] || fail "the settings file is no longer read-only"
[ -z "$(temporaries "$GAME")" ] || fail "temporary files left: $(temporaries "$GAME")"
chmod u+w "$GAME/PELTORC.TXT"

# --- a full disk -------------------------------------------------------------------------------------
DISK="$E2E_TMP/disk"
mkdir -p "$DISK"
need_kb=$(($(du -sk "$GAME" | cut -f1) + 1024))
if ! mount -t tmpfs -o "size=${need_kb}k,mode=0700" tmpfs "$DISK" 2>/dev/null; then
    echo "the full-disk part needs a tmpfs of its own (root); skipped" >&2
    exit 77
fi
on_exit "umount -l '$DISK'"
cp -a "$GAME" "$DISK/game"
GAME="$DISK/game"
row_settings FALSE 4
before=$(md5sum < "$GAME/PELTORC.TXT")
dd if=/dev/zero of="$DISK/filler" bs=4k 2>/dev/null || true
start_four_pieces "full disk"
export_all_pieces "$win"
answer_box "^pelto 通知$" "full-export"
no_box_left "^pelto 通知$" "export on a full disk"
[ -z "$(find "$GAME" -maxdepth 1 -iname 'piece_*')" ] || fail "piece files were left: $(ls "$GAME" | grep -i piece_)"
send_keys "$win" ctrl+x
answer_box "^pelto 通知$" "full-game-settings"
wait_game_end 15
[ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC"
close_peltorc
answer_box "^peltorc 通知$" "full-peltorc"
wait_game_end 15
[ "$(md5sum < "$GAME/PELTORC.TXT")" = "$before" ] || fail "the settings file changed on the full disk"
[ -z "$(temporaries "$GAME")" ] || fail "temporary files left: $(temporaries "$GAME")"
echo "failed writes were told and the old files stayed"
