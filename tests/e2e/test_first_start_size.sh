#!/usr/bin/env bash
# The first puzzle fits today's screens: on a 1920 x 1080 screen a first start (no settings file)
# cuts the lake at 700 pixels, and so does a settings file without stretch_size; a settings
# file that holds stretch_size 300 still plays at 300, on the same screen. The size chosen is
# written to the settings at the end, so the next start keeps it whatever the screen.
source "$PELTO_E2E_LIB"
E2E_SCREEN=1920x1080x24 start_x

title_size() {
    local win
    rm -f "$GAME/PELTODT.TXT"  # Esc saved the last game: no question about resuming it
    start_game "data/山の湖.jpg"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り" >/dev/null || fail "$1: no play title"
    import -window root "$E2E_ART/first-start-${1// /-}.png"
    xdotool getwindowname "$win" | grep -o '[0-9]*×[0-9]* ' | head -n 1 | tr -d ' '
    xdotool windowfocus --sync "$win"
    xdotool key Escape
    wait_game_end 10 || fail "$1: Esc did not end the game"
}

rm -f "$GAME/PELTORC.TXT"
size=$(title_size "first start")
[ "${size%%×*}" = 700 ] || fail "a first start on 1080 lines played at $size, not 700 pixels wide"
grep -q "^stretch_size	700" "$GAME/PELTORC.TXT" || fail "the first start did not keep its size in the settings"

printf 'piece_num\t20\n' > "$GAME/PELTORC.TXT"
size=$(title_size "settings without a size")
[ "${size%%×*}" = 700 ] || fail "settings without stretch_size played at $size"

printf 'piece_num\t20\nstretch_size\t300\n' > "$GAME/PELTORC.TXT"
size=$(title_size "stored size")
[ "${size%%×*}" = 300 ] || fail "stretch_size 300 on 1080 lines played at $size"
echo "ok: 700 on a first start, 300 kept"
