#!/usr/bin/env bash
# A picture that cannot be read never costs the game in play: 開く... with a broken bitmap, and
# ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像で始める when the picture folder does not exist, each show why, and the game
# goes on with its title, its clock and its keys.
source "$PELTO_E2E_LIB"
command -v xclip >/dev/null || { echo "xclip is needed (tools/setup-deps.sh)" >&2; exit 1; }
start_x

row_settings FALSE
printf 'view\tFALSE\tTRUE\tno-such-folder\n' >> "$GAME/PELTORC.TXT"
start_four_pieces

# The game is still this one, with its clock running.
still_playing() {
    local what=$1 t1 t2
    t1=$(xdotool getwindowname "$win")
    case "$t1" in *港町*残り3ﾋﾟｰｽ*) ;; *) fail "$what: the game in play is gone: $t1" ;; esac
    sleep 1.2
    t2=$(xdotool getwindowname "$win")
    [ "$t1" != "$t2" ] || fail "$what: the clock stopped: $t2"
}

# (The clipboard first: the open dialog makes the chosen file's folder the picture folder.)
# A clipboard picture that cannot be saved into the missing picture folder.
convert -size 160x120 gradient:red-blue "$E2E_TMP/clip.png"
xclip -quiet -selection clipboard -t image/png -i "$E2E_TMP/clip.png" >/dev/null 2>&1 &
on_exit kill $!
sleep 0.5
send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Return
box=$(wait_window "pelto 通知" 50) || fail "no message for the clipboard picture"
import -window root "$E2E_ART/bad-clipboard-message.png"
send_keys "$box" Return
sleep 0.5
still_playing "clipboard"
[ ! -e "$GAME/no-such-folder" ] || fail "a picture folder appeared"

# 開く... with a file that is no bitmap.
printf 'BM this is not a bitmap' > "$E2E_TMP/broken.bmp"
send_keys "$win" ctrl+o
dlg=$(wait_window "選択" 50) || fail "no open dialog"
sleep 0.3
xdotool type --delay 20 "$E2E_TMP/broken.bmp"
xdotool key Return
box=$(wait_window "glapi" 50) || fail "no message for the broken bitmap"
import -window root "$E2E_ART/bad-picture-message.png"
send_keys "$box" Return
sleep 0.5
still_playing "open"

# The game's keys still reach it after both message boxes.
send_keys "$win" ctrl+x
wait_game_end 10
