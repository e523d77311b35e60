#!/usr/bin/env bash
# English beside Japanese. Under an English locale a four-piece game shows the English title, the
# open dialog and the message boxes are English (始めからやり直し's question is captioned
# "Confirm"; the box of a picture that cannot be read is in the screenshot), and Esc saves the
# game. The next start under a Japanese locale (installed on the machine or not) resumes it with
# the Japanese title; Language / 言語 → English turns the menus and the title English at once and
# is written to the settings; under the C locale that setting keeps the game English until
# 自動 / Automatic gives the locale's Japanese back.
source "$PELTO_E2E_LIB"
# The game gets each locale (LANG=... start_game); the test's own tools run in C.UTF-8, which
# every machine has.
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=C.UTF-8
start_x

row_settings FALSE
sed -i 's/^dtsave\tFALSE$/dtsave\tTRUE/' "$GAME/PELTORC.TXT"
pic="$GAME/data/港町.bmp"
english='^pelto .*港町\.bmp [0-9]+×[0-9]+ · 4 pieces \(2×2\) · 3 left · 0:00:[0-9]{2}$'
japanese='^pelto .*港町\.bmp [0-9]+×[0-9]+ 4ﾋﾟｰｽ\(2×2\) 残り3ﾋﾟｰｽ  0時0分[0-9]+秒$'

# The window's name as window managers read it (_NET_WM_NAME, UTF-8). xdotool reads WM_NAME,
# which Qt writes in Latin-1 when the program's locale is not installed on the machine.
name_of() {
    xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}
# Waits for a visible window whose name matches the extended regular expression $1; prints its id.
wait_named() {
    local pattern=$1 tries=${2:-100} w
    for _ in $(seq 1 "$tries"); do
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            if name_of "$w" | grep -qE "$pattern"; then echo "$w"; return 0; fi
        done
        sleep 0.1
    done
    echo "no window '$pattern'" >&2
    return 1
}
# Waits until the name of window $1 matches $2; prints it.
wait_name() {
    local win=$1 pattern=$2 tries=${3:-100} name=""
    for _ in $(seq 1 "$tries"); do
        name=$(name_of "$win")
        if grep -qE "$pattern" <<< "$name"; then echo "$name"; return 0; fi
        sleep 0.1
    done
    echo "the title never matched '$pattern': $name" >&2
    return 1
}
# Chooses item $2 (1: 自動 / Automatic, 2: 日本語, 3: English) of the last popup of the settings
# menu, Language / 言語, in window $1.
choose_language() {
    local downs=()
    for _ in $(seq 2 "$2"); do downs+=(Down); done
    send_keys "$1" alt+o
    sleep 0.3
    xdotool key Up Right "${downs[@]}"
    sleep 0.3
    import -window root "$E2E_ART/$E2E_NAME-language-menu-$2.png"
    xdotool key Return
    sleep 0.3
}

# --- English: the title, the open dialog and message boxes ---------------------------------------
LANG=en_US.UTF-8 start_game "$pic"
win=$(wait_named '^(ｐｅｌｔｏ|pelto)')
wait_name "$win" "$english" 150 > /dev/null || fail "no English play title"
import -window root "$E2E_ART/$E2E_NAME-title.png"

printf 'BM this is not a bitmap' > "$E2E_TMP/broken.bmp"
send_keys "$win" ctrl+o
wait_named '^Choose$' 50 > /dev/null || fail "no English open dialog"
sleep 0.5
import -window root "$E2E_ART/$E2E_NAME-open-dialog.png"
xdotool type --delay 20 "$E2E_TMP/broken.bmp"
xdotool key Return
box=$(wait_named '^glapi$' 50) || fail "no message for the broken bitmap"
sleep 0.3
import -window root "$E2E_ART/$E2E_NAME-message.png"
send_keys "$box" Return
sleep 0.5
# File → Restart asks first; Esc answers No.
send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Down Return
box=$(wait_named '^Confirm$' 50) || fail "no English question before the restart"
sleep 0.3
import -window root "$E2E_ART/$E2E_NAME-question.png"
send_keys "$box" Escape
sleep 0.5
wait_name "$win" "$english" 10 > /dev/null || fail "the game in play is gone: $(name_of "$win")"
# The game's keys still reach it after the dialog and the boxes: Esc saves and quits.
send_keys "$win" Escape
wait_game_end 10
[ "$GAME_RC" -eq 0 ] || fail "game ended with $GAME_RC"
[ -f "$GAME/PELTODT.TXT" ] || fail "Esc did not save the game"
! grep -q '^language' "$GAME/PELTORC.TXT" || fail "the locale's choice was written: $(grep '^language' "$GAME/PELTORC.TXT")"

# --- Japanese: the saved game resumes; the menu turns it English at once -------------------------
LANG=ja_JP.UTF-8 start_game
box=$(wait_named '^pelto 継続確認$' 150) || fail "no Japanese offer of the saved game"
send_keys "$box" Return
win=$(wait_named '^(ｐｅｌｔｏ|pelto)')
wait_name "$win" "$japanese" 150 > /dev/null || fail "no Japanese play title of the saved game"
import -window root "$E2E_ART/$E2E_NAME-japanese-title.png"
choose_language "$win" 3
wait_name "$win" "$english" 30 > /dev/null || fail "the title stayed Japanese"
send_keys "$win" alt+f
sleep 0.3
import -window root "$E2E_ART/$E2E_NAME-file-menu.png"
xdotool key Escape
sleep 0.3
send_keys "$win" Escape
wait_game_end 10
grep -qx $'language\ten' "$GAME/PELTORC.TXT" || fail "the choice was not written: $(tail -n 3 "$GAME/PELTORC.TXT")"

# --- the C locale: the setting keeps English; 自動 / Automatic gives Japanese back --------------
LANG=C start_game
box=$(wait_named '^pelto: resume$' 150) || fail "no English offer under the setting"
send_keys "$box" Return
win=$(wait_named '^(ｐｅｌｔｏ|pelto)')
wait_name "$win" "$english" 150 > /dev/null || fail "no English play title under the setting"
choose_language "$win" 1
wait_name "$win" "$japanese" 30 > /dev/null || fail "自動 did not give Japanese back"
send_keys "$win" Escape
wait_game_end 10
! grep -q '^language' "$GAME/PELTORC.TXT" || fail "自動 was written: $(grep '^language' "$GAME/PELTORC.TXT")"
