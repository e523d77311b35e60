#!/usr/bin/env bash
# A frame that started maximised (win_width 0) and is then un-maximised, under a window manager
# (our small one, then openbox), takes a normal size of three quarters of the screen (960 x 768
# of 1280 x 1024), the settings keep it, and the next start opens at that size again.
source "$PELTO_E2E_LIB"
start_x

for wm in mini openbox; do
    start_wm "$wm"
    row_settings FALSE 4
    printf 'win_left\t0\nwin_top\t0\nwin_width\t0\nwin_height\t0\n' >> "$GAME/PELTORC.TXT"
    start_game "$GAME/data/港町.bmp"
    # A loaded machine may take its time over a start: waits are long, and each failure names
    # its pass and step.
    win=$(wait_window "ｐｅｌｔｏ|pelto" 300) || fail "$wm: the maximised frame did not appear"
    wait_title "$win" "残り3ﾋﾟｰｽ" 300 >/dev/null || fail "$wm: no play title"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH" -ge 1200 ] || fail "$wm: frame not maximised: $WIDTH x $HEIGHT"

    # Un-maximised as a task bar asks for it.
    "$PELTO_MINI_WM" --unmaximise "$win"
    for _ in $(seq 1 100); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        [ "$WIDTH" -lt 1200 ] && break
        sleep 0.1
    done
    import -window root "$E2E_ART/unmaximise-$wm.png"
    [ "$WIDTH $HEIGHT" = "960 768" ] || fail "$wm: un-maximised to $WIDTH x $HEIGHT"
    send_keys "$win" ctrl+x
    wait_game_end 20 || fail "$wm: Ctrl+X did not end the game"
    read -r _ stored_w < <(grep '^win_width' "$GAME/PELTORC.TXT")
    read -r _ stored_h < <(grep '^win_height' "$GAME/PELTORC.TXT")
    # The stored rectangle is the whole frame: the window and the window manager's frame.
    [ "$stored_w" -ge 960 ] && [ "$stored_w" -lt 1000 ] && [ "$stored_h" -ge 768 ] && [ "$stored_h" -lt 820 ] ||
        fail "$wm: stored frame $stored_w x $stored_h"

    start_game "$GAME/data/港町.bmp"
    win=$(wait_window "ｐｅｌｔｏ|pelto" 300) || fail "$wm: the frame did not appear at the next start"
    wait_title "$win" "残り3ﾋﾟｰｽ" 300 >/dev/null || fail "$wm: no play title at the next start"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$WIDTH $HEIGHT" = "960 768" ] || fail "$wm: next start at $WIDTH x $HEIGHT"
    send_keys "$win" Escape
    wait_game_end 20 || fail "$wm: Esc did not end the game"
    stop_wm
done
