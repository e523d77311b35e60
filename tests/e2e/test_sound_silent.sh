#!/usr/bin/env bash
# Sound effects on where nothing can be heard (no sound server, as on a headless machine): the
# four-piece game plays to the end with `sound TRUE` exactly as without sound, no window but
# the game's appears, and the game ends normally, keeping `sound TRUE` in its settings.
source "$PELTO_E2E_LIB"
export PULSE_SERVER="unix:$E2E_TMP/no-sound-server"
start_x

row_settings FALSE
printf 'sound\tTRUE\n' >> "$GAME/PELTORC.TXT"
start_four_pieces
piece_places "$win" "$pic"
solve_four_pieces silent-midgame.png
wait_title "$win" "残り0ﾋﾟｰｽ" 30 >/dev/null || fail "not complete"
# Nothing but the frame: no message box about sound.
others=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$win" || true)
for w in $others; do
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    case "$name" in *pelto*|*ｐｅｌｔｏ*) fail "a window appeared: $name" ;; esac
done
send_keys "$win" ctrl+x
wait_game_end 10
[ "$GAME_RC" -eq 0 ] || fail "the game ended with $GAME_RC"
grep -qx $'sound\tTRUE' "$GAME/PELTORC.TXT" || fail "sound TRUE was not kept"
