#!/usr/bin/env bash
# The game keys keep working after the menus: after a menu opened with Alt+F or with the mouse
# and closed with Esc, and after a message box answered with Esc, F1 still shows the position map
# in the guide window, and Esc at the end still ends the program. (A menu closed with Esc once
# left the menu bar holding the keyboard, and it kept every later Esc for itself.) There is no
# window manager here: after the message box the keys must reach the game with the pointer
# away from its windows. A Ctrl let go while the open dialog had the keyboard is let go for the
# game too.
source "$PELTO_E2E_LIB"
start_x

start_guided_game 0 0
# The player gives the game the keyboard once; from here on keys go wherever the focus is.
xdotool windowfocus --sync "$win"
f1_shows_map "$guide" "after the start"

# The file menu by its mnemonic, closed with Esc.
xdotool key alt+f; sleep 0.4
import -window root "$E2E_ART/menu-keys-file-menu.png"
xdotool key Escape; sleep 0.3
f1_shows_map "$guide" "after a menu closed with Esc"

# The settings menu by the mouse, closed with Esc (Esc once more leaves the menu bar).
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 80)) $((Y + 10)) click 1; sleep 0.4
import -window root "$E2E_ART/menu-keys-settings-menu.png"
xdotool key Escape; sleep 0.3
f1_shows_map "$guide" "after a menu opened by the mouse closed with Esc"

# The build date's message box (the file menu's last item but one), answered with Esc.
xdotool key alt+f; sleep 0.4
xdotool key Up Up Return
box=$(wait_window "^pelto$") || fail "no message box"
import -window root "$E2E_ART/menu-keys-message-box.png"
xdotool key Escape
for _ in $(seq 1 30); do xdotool search --onlyvisible --name "^pelto$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --onlyvisible --name "^pelto$" >/dev/null 2>&1 || fail "the message box stayed"
# The pointer leaves the game's windows: without a window manager the keys reach the game only
# if the game took the keyboard back when the box closed (else the X server gives it to the
# root window, and the keys go to whatever lies under the pointer).
xdotool mousemove 1275 1019
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
[ "$((under))" = "$((root))" ] || fail "the pointer is over a window ($under), not the bare screen"
f1_shows_map "$guide" "after a message box answered with Esc"

# Ctrl held for Ctrl+O and let go while the open dialog has the keyboard: the game must not
# think it still held (a plain - then zoomed out, and every drag took pieces along).
xdotool windowfocus --sync "$win"
xdotool keydown ctrl; sleep 0.1; xdotool key o
wait_window "選択" 50 >/dev/null || fail "no open dialog for Ctrl+O"
sleep 0.5
xdotool keyup ctrl; sleep 0.2
xdotool key Escape; sleep 0.5
xdotool windowfocus --sync "$win"
xdotool key minus; sleep 0.3
f1_shows_map "$guide" "after the open dialog"

# Esc ends the game, wherever the keyboard is now.
xdotool key Escape
wait_game_end 10 || fail "Esc no longer ends the game"
grep -q "^zoom	100$" "$GAME/PELTORC.TXT" || fail "a minus without Ctrl zoomed: $(grep zoom "$GAME/PELTORC.TXT")"
