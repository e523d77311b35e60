# Shared helpers of the end-to-end tests: a private X server, a private copy of the game folder,
# and waiting for the game's windows. Source it; it sets -e and cleans up on exit.
set -euo pipefail

: "${PELTO_GAME_DIR:?PELTO_GAME_DIR must name the built game folder}"
E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_TMP=$(mktemp -d "/tmp/pelto-e2e-$E2E_NAME.XXXXXX")
E2E_ART=${PELTO_BUILD_DIR:-/tmp}/e2e-artifacts
mkdir -p "$E2E_ART"
GAME="$E2E_TMP/game"
cp -r "$PELTO_GAME_DIR" "$GAME"
# A fresh folder starts without the files a previous run leaves behind.
rm -f "$GAME"/PELTORC.TXT "$GAME"/PELTODT.TXT "$GAME"/PELTOTR.TXT "$GAME"/pelto_save.txt

XVFB_PID=""
GAME_PID=""
E2E_ON_EXIT=()
# Runs a command when the test ends (after the test's own result is taken), e.g. to stop a
# helper started in the background.
on_exit() { E2E_ON_EXIT+=("$*"); }
WM_PID=""
e2e_cleanup() {
    local rc=$? cmd
    for cmd in "${E2E_ON_EXIT[@]}"; do eval "$cmd" >/dev/null 2>&1 || true; done
    if [ $rc -ne 0 ] && [ -n "${DISPLAY:-}" ]; then
        import -display "$DISPLAY" -window root "$E2E_ART/$E2E_NAME-failure.png" 2>/dev/null || true
        echo "screenshot: $E2E_ART/$E2E_NAME-failure.png" >&2
    fi
    if [ $rc -ne 0 ] && [ -s "$E2E_TMP/stderr" ]; then
        echo "--- the game's standard error ---" >&2
        tail -n 30 "$E2E_TMP/stderr" >&2
    fi
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
    # The server is waited for: one still shutting down keeps its display's socket name while
    # its lock file is gone already, so the next test's server could take the number and its
    # clients would reach the dying one.
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$E2E_TMP"
    exit $rc
}
trap e2e_cleanup EXIT

# Starts a private Xvfb (1280 x 1024 unless E2E_SCREEN says otherwise). The server picks a display number that nothing else holds (-displayfd
# writes it once the server listens), so no other server, not even one still going away, can
# answer for it. -noreset keeps it from starting over each time its last client leaves (the
# check below, a game that quits): a client connecting during such a reset is refused. A server
# that fails to come up means another try.
start_x() {
    local n attempt
    for attempt in 1 2 3; do
        rm -f "$E2E_TMP/display"
        Xvfb -displayfd 3 -noreset -screen 0 "${E2E_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$E2E_TMP/display" >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 100); do
            n=$(tr -dc '0-9' < "$E2E_TMP/display" 2>/dev/null || true)
            if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    done
    echo "cannot start Xvfb" >&2
    return 1
}

# The window that the root window's _NET_SUPPORTING_WM_CHECK names, when it exists and names
# itself again (a window manager that is running); empty otherwise.
wm_check_window() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # *//p')
    [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id" && echo "$id"
    return 0
}

# Starts a window manager on the private X server, "mini" (our own, tests/e2e/mini_wm) or
# "openbox", and waits until it has announced itself to other clients: a check window of its
# own, not one a window manager stopped before it left behind.
start_wm() {
    local before
    before=$(wm_check_window)
    case $1 in
    mini) "$PELTO_MINI_WM" > "$E2E_TMP/wm.out" 2>&1 & ;;
    # Its own settings only: a player's configuration never reaches the test.
    openbox) XDG_CONFIG_HOME="$E2E_TMP/xdg" openbox --sm-disable > "$E2E_TMP/wm.out" 2>&1 & ;;
    *) fail "unknown window manager $1" ;;
    esac
    WM_PID=$!
    local id
    for _ in $(seq 1 100); do
        id=$(wm_check_window)
        [ -n "$id" ] && [ "$id" != "$before" ] && return 0
        sleep 0.1
    done
    fail "window manager $1 did not start"
}

stop_wm() {
    [ -n "$WM_PID" ] || return 0
    kill "$WM_PID" 2>/dev/null || true
    wait "$WM_PID" 2>/dev/null || true
    WM_PID=""
    # A window manager that is killed leaves its announcement on the root window: the game, or
    # the next start_wm, would take it for a running one.
    xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>/dev/null || true
}

# The colour "r,g,b" of pixel (x, y) of a screenshot.
pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*#.*/\1,\2,\3/p' | head -n 1
}

# The colour of client point (dx, dy) of window $1 on the screen now.
window_pixel() {
    local shot="$E2E_TMP/window-pixel.png" info X Y
    # xwininfo's absolute corner: xdotool counts a window manager's frame offset twice.
    info=$(xwininfo -id "$1")
    X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    import -window root "$shot"
    pixel "$shot" $((X + $2)) $((Y + $3))
}

# F1, pressed in whichever window has the keyboard, shows the position map in the guide window
# $1 (its grey ground near the top right) until it is released; $2 says when, for the failure
# message and the screenshot's name.
f1_shows_map() {
    local guide=$1 what=$2 seen="" i
    # Polled rather than waited for, so a busy machine only makes it slower.
    xdotool keydown F1
    for i in $(seq 1 20); do
        sleep 0.15
        seen=$(window_pixel "$guide" 195 5)
        [ "$seen" = "220,220,220" ] && break
    done
    import -window root "$E2E_ART/$E2E_NAME-f1-${what// /-}.png"
    xdotool keyup F1
    [ "$seen" = "220,220,220" ] || fail "F1 $what showed no map ($seen)"
    for i in $(seq 1 20); do
        sleep 0.15
        [ "$(window_pixel "$guide" 195 5)" != "220,220,220" ] && return 0
    done
    fail "the map stayed after F1 $what"
}

# The picture browser's strip client area (400 x 103) on the screen, below the game's frame
# window $win: the first row, seen from the frame's client area downwards, whose pixel in the
# empty fifth slot is the strip's ground. Sets SX, SY; $1 names the step in the failure message.
STRIP_GROUND="245,251,211"
find_strip() {
    local what=$1 X Y WIDTH HEIGHT SCREEN WINDOW shot="$E2E_TMP/strip.png" col
    eval "$(xdotool getwindowgeometry --shell "$win")"
    for _ in $(seq 1 50); do
        import -window root "$shot"
        col=$(convert "$shot" -crop "1x200+$((X + 2 + 370))+$Y" -depth 8 txt:- | grep -n "($STRIP_GROUND)" | head -n 1 | cut -d: -f1 || true)
        if [ -n "$col" ]; then
            SX=$((X + 2)); SY=$((Y + col - 2))
            return 0
        fi
        sleep 0.2
    done
    fail "$what: no strip"
}

# Starts the game with the browser open at start (four pieces, in rows, the picture shown) in a
# 1000 x 800 frame at the screen's corner, and finds its strip: sets win, SX and SY; $1 names the
# step in the failure message.
start_with_strip() {
    row_settings FALSE 4
    sed -i 's/^image\tFALSE$/image\tTRUE/' "$GAME/PELTORC.TXT"
    printf 'win_left\t0\nwin_top\t0\nwin_width\t1000\nwin_height\t800\n' >> "$GAME/PELTORC.TXT"
    start_game
    win=$(wait_window "ｐｅｌｔｏ")
    xdotool windowfocus --sync "$win"
    find_strip "$1"
}

# After a close request to tray <1> that holds a piece: the refusal is shown (screenshot
# $1-refusal.png), answered with Return, and the tray stays.
tray_refuses_to_close() {
    local box
    box=$(wait_window "^pelto 通知$") || fail "no refusal when closing a tray with a piece"
    import -window root "$E2E_ART/$1-refusal.png"
    xdotool windowfocus --sync "$box"
    xdotool key Return
    sleep 0.5
    xdotool search --onlyvisible --name "^トレイ<1>" >/dev/null || fail "the tray closed with a piece in it"
}

# Starts the game from the private folder with the given arguments (run from folder $RUN_DIR,
# default the game folder).
start_game() {
    (cd "${RUN_DIR:-$GAME}" && exec env QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 "$GAME/pelto" "$@" >"$E2E_TMP/stdout" 2>"$E2E_TMP/stderr") &
    GAME_PID=$!
}

# Waits until a window whose title matches the pattern is visible; prints its id.
wait_window() {
    local pattern=$1 tries=${2:-100} id
    for _ in $(seq 1 "$tries"); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "window '$pattern' did not appear" >&2
    return 1
}

# Sends keys to a window after giving it the focus.
send_keys() {
    local win=$1; shift
    xdotool windowfocus --sync "$win"
    xdotool key --clearmodifiers "$@"
}

# Waits for a message box whose title matches $1 and answers it with Return; $2 names the step
# in the failure message and in the screenshot's name (which shows the box's text).
answer_box() {
    local box
    box=$(wait_window "$1" 150) || fail "no message box '$1' ($2)"
    sleep 0.3
    import -window root "$E2E_ART/$E2E_NAME-$2.png"
    send_keys "$box" Return
}

# Waits for the game to end; fails when it runs longer than the limit. Sets GAME_RC.
wait_game_end() {
    local limit=${1:-10}
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$GAME_PID" 2>/dev/null; then
            set +e; wait "$GAME_PID"; GAME_RC=$?; set -e
            GAME_PID=""
            return 0
        fi
        sleep 0.1
    done
    echo "game did not end within ${limit}s" >&2
    return 1
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Settings for a game laid out in rows without turning or flipping; $1 is the ddraw word (TRUE
# or FALSE), $2 the number of pieces (default 4). Further lines can be appended by the caller.
row_settings() {
    cat > "$GAME/PELTORC.TXT" <<SET
piece_num	${2:-4}
stretch_size	300
kaiten	FALSE
hanten	FALSE
seiretu	TRUE
image	FALSE
dtsave	FALSE
ddraw	$1
back_type	1
back_color	{40,90,60}
SET
}

# Waits until the window's title contains the text; prints the title, fails after the limit
# (tenths of a second, default 100).
wait_title() {
    local win=$1 text=$2 tries=${3:-100} title=""
    for _ in $(seq 1 "$tries"); do
        title=$(xdotool getwindowname "$win" 2>/dev/null || true)
        case "$title" in *"$text"*) echo "$title"; return 0 ;; esac
        sleep 0.1
    done
    echo "title never showed '$text': $title" >&2
    return 1
}

# Drags with the left button from (x, y) to (tx, ty) in steps, holding longer than a click.
drag() {
    local x=$1 y=$2 tx=$3 ty=$4 i
    xdotool mousemove "$x" "$y"; sleep 0.1
    xdotool mousedown 1; sleep 0.1
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + (tx - x) * i / 8)) $((y + (ty - y) * i / 8)); sleep 0.05
    done
    sleep 0.4
    xdotool mouseup 1; sleep 0.3
}

# Where the pieces of the game in window $1 (picture $2) lie: the batch cutter makes the same
# puzzle for the same board size. Fills the array PIECES with its lines
# "index pno cen.x cen.y width height ang rev_flg".
piece_places() {
    local win=$1 pic=$2 WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$win")"
    "$GAME/pelto-cut" --settings "$GAME/PELTORC.TXT" --board "$((WIDTH + 1))x$((HEIGHT + 1))" \
        "$pic" "$E2E_TMP/pieces" > "$E2E_TMP/pieces.txt"
    mapfile -t PIECES < "$E2E_TMP/pieces.txt"
}

# Solves the four-piece game (2 x 2 cells of 150 x 112) by dragging pieces 1..3 next to piece 0;
# takes a screenshot named $1 after the second piece.
solve_four_pieces() {
    local shot=$1 k pno x y x0 y0
    [ "${#PIECES[@]}" -eq 4 ] || fail "expected 4 pieces, got ${#PIECES[@]}"
    read -r _ _ x0 y0 _ _ _ _ <<< "${PIECES[0]}"
    for k in 1 2 3; do
        read -r _ pno x y _ _ _ _ <<< "${PIECES[$k]}"
        # The batch cutter gives board (client) coordinates while xdotool takes screen ones, and
        # the board lies below the menu bar; grabbing 30 pixels below the centre keeps the press
        # inside the piece, away from a neighbour's tab cutting into its top edge, and moving by
        # the same amount keeps the drop where it belongs.
        drag "$x" $((y + 30)) $((x0 + (pno % 2) * 150)) $((y0 + (pno / 2) * 112 + 30))
        if [ "$k" -eq 2 ]; then import -window root "$E2E_ART/$shot"; fi
    done
}

# The end of the four-piece game in window $1 whose pieces are known (PIECES): solves it
# (screenshot $2-midgame.png), waits for 残り0ﾋﾟｰｽ (screenshot $2-complete.png), checks that the
# clock stopped and quits.
play_four_pieces_to_the_end() {
    local win=$1 name=$2 title
    solve_four_pieces "$name-midgame.png"
    title=$(wait_title "$win" "残り0ﾋﾟｰｽ" 30) || fail "not complete"
    import -window root "$E2E_ART/$name-complete.png"
    # The clock has stopped: the title stays the same over two seconds.
    sleep 2.2
    [ "$(xdotool getwindowname "$win")" = "$title" ] || fail "clock still running"
    send_keys "$win" ctrl+x
    wait_game_end 10
}

# Starts a four-piece game with the guide window, the frame at ($1, $2) sized 1000 x 800, and
# waits for play; sets win (the frame) and guide (the guide window). $3 names the case in
# failure messages.
# Starts the game on 港町 (settings written before) and waits for the play title of its four
# pieces; sets pic and win. $1 names the step in the failure message.
start_four_pieces() {
    pic="$GAME/data/港町.bmp"
    start_game "$pic"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "${1:+$1: }no play title"
}

start_guided_game() {
    local left=$1 top=$2 what=${3:-game}
    row_settings FALSE 4
    sed -i 's/^image\tFALSE$/image\tTRUE/' "$GAME/PELTORC.TXT"
    printf 'win_left\t%d\nwin_top\t%d\nwin_width\t1000\nwin_height\t800\n' "$left" "$top" >> "$GAME/PELTORC.TXT"
    start_four_pieces "$what"
    guide=$(wait_window "全体") || fail "$what: no guide window"
}

# Starts a private PulseAudio server with one null sink "pelto_null" (its own home, runtime
# folder and socket in the test's folder; a player's sound settings are never touched) and
# exports PULSE_SERVER so the game and the recording tools reach it. Returns 1, with the reason
# on standard error, where no server can run here.
start_pulse() {
    local pa="$E2E_TMP/pulse" pid
    command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (tools/setup-deps.sh installs it)" >&2; return 1; }
    command -v pactl >/dev/null && command -v parec >/dev/null || { echo "pactl and parec (pulseaudio-utils) are not installed" >&2; return 1; }
    mkdir -p "$pa/run"
    export PULSE_SERVER="unix:$pa/run/native"
    HOME="$pa" XDG_RUNTIME_DIR="$pa/run" PULSE_RUNTIME_PATH="$pa/run" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        --load="module-null-sink sink_name=pelto_null rate=44100" \
        --load="module-native-protocol-unix socket=$pa/run/native auth-anonymous=1" > "$pa/log" 2>&1 &
    pid=$!
    on_exit "kill $pid; wait $pid"
    for _ in $(seq 1 50); do
        if pactl info >/dev/null 2>&1; then
            pactl set-default-sink pelto_null
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    tail -n 5 "$pa/log" >&2
    echo "the PulseAudio server could not start here" >&2
    return 1
}

# Writes the two photos of the picture tests into folder $1: upright.png, 240 x 160, red above
# blue; and sideways.jpg, the same picture stored turned a quarter anticlockwise (160 x 240, red
# on the left) with the EXIF orientation 6 that tells a viewer to turn it back: 240 x 160 as shown.
write_red_above_blue() {
    convert -size 240x80 xc:red -size 240x80 xc:blue -append "$1/upright.png"
    convert "$1/upright.png" -rotate -90 -quality 95 "$E2E_TMP/stored.jpg"
    {
        head -c 2 "$E2E_TMP/stored.jpg"
        printf '\xff\xe1\x00\x22Exif\x00\x00MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00'
        tail -c +3 "$E2E_TMP/stored.jpg"
    } > "$1/sideways.jpg"
}
