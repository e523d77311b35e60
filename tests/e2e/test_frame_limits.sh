#!/usr/bin/env bash
# Frame rectangles in the settings that the screen (1280 x 1024) cannot show are made to fit it:
# a huge size becomes the screen's, a frame beyond the screen is moved onto it, and a size below
# 1 gives the default placement at three quarters of the screen. Each time the game plays with
# modest memory, and Esc ends it at once. (A frame of 99999 x 99999 once took gigabytes and spun
# painting it, deaf to Esc.)
source "$PELTO_E2E_LIB"
start_x

# left top width height | the size of the window that opens
cases=(
    "0 0 99999 99999|1280 1024"
    "5000 4000 800 600|800 600"
    "-90000 300 700 500|700 500"
    "100 100 700 -5|960 768"
)
for c in "${cases[@]}"; do
    IFS='|' read -r frame expected <<< "$c"
    read -r left top width height <<< "$frame"
    row_settings FALSE 4
    printf 'win_left\t%s\nwin_top\t%s\nwin_width\t%s\nwin_height\t%s\n' "$left" "$top" "$width" "$height" >> "$GAME/PELTORC.TXT"
    start_game "$GAME/data/港町.bmp"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "$frame: no play title"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH $HEIGHT" = "$expected" ] || fail "$frame: window $WIDTH x $HEIGHT"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
        fail "$frame: window at $X $Y beyond the screen"
    sleep 1
    rss=$(ps -o rss= -p "$GAME_PID")
    [ "$rss" -lt 600000 ] || fail "$frame: the game takes $rss KiB"
    send_keys "$win" Escape
    wait_game_end 10 || fail "$frame: Esc did not end the game"
done
