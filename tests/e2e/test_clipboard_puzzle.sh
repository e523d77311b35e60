#!/usr/bin/env bash
# A picture on the X clipboard starts a puzzle: "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの画像で始める" saves it as
# paste_0.bmp in the picture folder of the `view` setting (here "clips", so the file's place shows
# that the setting was read) and cuts it; the title then names that file.
source "$PELTO_E2E_LIB"
command -v xclip >/dev/null || { echo "xclip is needed (tools/setup-deps.sh)" >&2; exit 1; }
start_x

cat > "$GAME/PELTORC.TXT" <<'SET'
piece_num	4
stretch_size	0
image	FALSE
dtsave	FALSE
ddraw	FALSE
view	FALSE	TRUE	clips
SET
mkdir -p "$GAME/clips"
start_game
win=$(wait_window "ｐｅｌｔｏ|pelto")

# Without a picture on the clipboard the command only says so.
send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Return
box=$(wait_window "通知" 50)
send_keys "$box" Return
sleep 0.3
[ -z "$(ls -A "$GAME/clips")" ] || fail "a file was written without a clipboard picture"

# A 160 x 120 picture held by xclip in the foreground until the test ends.
convert -size 160x120 gradient:red-blue "$E2E_TMP/clip.png"
xclip -quiet -selection clipboard -t image/png -i "$E2E_TMP/clip.png" >/dev/null 2>&1 &
CLIP_PID=$!
# The clean-up goes on with the test's own exit status, so that a failed check still fails.
trap 'st=$?; kill "$CLIP_PID" 2>/dev/null; set +e; (exit "$st"); e2e_cleanup' EXIT
sleep 0.5

send_keys "$win" alt+f
sleep 0.3
xdotool key Down Down Return

title=""
for _ in $(seq 1 100); do
    title=$(xdotool getwindowname "$win")
    case "$title" in *paste_0*残り3ﾋﾟｰｽ*) break ;; esac
    sleep 0.1
done
import -window root "$E2E_ART/clipboard-puzzle.png"
case "$title" in *paste_0*160×120*残り3ﾋﾟｰｽ*) ;; *) fail "no puzzle from the clipboard: $title" ;; esac
f="$GAME/clips/paste_0.bmp"
[ -f "$f" ] || fail "no $f"
[ ! -e "$GAME/data/paste_0.bmp" ] || fail "the picture went to data/, not to the picture folder"
[ "$(od -An -tu4 -j18 -N4 "$f" | tr -d ' ')" = "160" ] || fail "width of $f"
[ "$(od -An -tu4 -j22 -N4 "$f" | tr -d ' ')" = "120" ] || fail "height of $f"

send_keys "$win" ctrl+x
wait_game_end 10
# The settings written at the end keep the line as it was read.
grep -qP '^view\tFALSE\tTRUE\tclips$' "$GAME/PELTORC.TXT" || fail "view line at exit: $(grep '^view' "$GAME/PELTORC.TXT")"
