#!/usr/bin/env bash
# What sound effects cost a drag: the game's CPU time (all its threads, the sound thread
# included) per drag step while one piece is dragged in STEPS pointer moves, with sound off and
# on, under Xvfb with a private PulseAudio null sink. Cases: sound off; sound on with the
# shipped table (no drag sound); a looping drag sound; a drag sound restarted at every step.
# Usage: bench/sound/drag_cpu.sh [BUILD_DIR] [RUNS] [STEPS]
# Prints every run's CPU microseconds per step, then the median per case and its ratio to off.
# The game's CPU time is counted in clock ticks (10 ms), so use a few hundred steps or more.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
steps=${3:-400}
export PELTO_GAME_DIR="$build/game" PELTO_BUILD_DIR="$build" PELTO_E2E_LIB="$here/tests/e2e/lib.sh"
source "$PELTO_E2E_LIB"
start_pulse || exit 2
start_x

# CPU time of the game so far, in milliseconds (user + system, all threads).
cpu_ms() {
    local f
    read -ra f < "/proc/$GAME_PID/stat"
    echo $(( (f[13] + f[14]) * 1000 / $(getconf CLK_TCK) ))
}

# One run: starts the game, drags piece 0 to and fro in $steps moves and prints the CPU
# microseconds per step.
one_run() {
    local sound=$1 move_line=$2 x y args=() i a t0 t1 w0
    row_settings TRUE 4
    printf 'sound\t%s\n' "$sound" >> "$GAME/PELTORC.TXT"
    cp "$PELTO_GAME_DIR/SOUND/SOUND.TXT" "$GAME/SOUND/SOUND.TXT"
    [ -n "$move_line" ] && echo "$move_line" >> "$GAME/SOUND/SOUND.TXT"
    start_game "$GAME/data/港町.bmp"
    win=$(wait_window "ｐｅｌｔｏ|pelto")
    wait_title "$win" "残り3ﾋﾟｰｽ" >/dev/null || fail "no play title"
    piece_places "$win" "$GAME/data/港町.bmp"
    read -r _ _ x y _ _ _ _ <<< "${PIECES[0]}"
    y=$((y + 30))
    for i in $(seq 1 "$steps"); do
        a=$(( i % 64 ))
        args+=(mousemove $((x + (a < 32 ? a * 4 : (64 - a) * 4))) $((y + (i % 16 < 8 ? i % 8 : 8 - i % 8) * 3)) sleep 0.004)
    done
    xdotool mousemove "$x" "$y"; sleep 0.2
    xdotool mousedown 1; sleep 0.3
    t0=$(cpu_ms)
    w0=$(date +%s%N)
    xdotool "${args[@]}"
    sleep 0.05
    t1=$(cpu_ms)
    echo "$steps steps in $(( ($(date +%s%N) - w0) / 1000000 )) ms" >&2
    xdotool mouseup 1; sleep 0.2
    send_keys "$win" ctrl+x
    wait_game_end 10
    echo $(( (t1 - t0) * 1000 / steps ))
}

# The cases take turns, round by round, so that a change in the machine's load falls on all.
declare -A results median
cases=(off on loop each)
for _ in $(seq "$runs"); do
    for case in "${cases[@]}"; do
        case $case in
        off) sound=FALSE line="" ;;
        on) sound=TRUE line="" ;;
        loop) sound=TRUE line='move 0 0 1 SOUND\move.wav' ;;
        each) sound=TRUE line='move 0 0 0 SOUND\sel.wav' ;;
        esac
        results[$case]+="$(one_run "$sound" "$line") "
    done
done
for case in "${cases[@]}"; do
    median[$case]=$(printf '%s\n' ${results[$case]} | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    printf '%-5s µs/step: %s median %s\n' "$case" "${results[$case]}" "${median[$case]}"
done
for case in on loop each; do
    awk -v a="${median[$case]}" -v b="${median[off]}" -v c="$case" 'BEGIN { printf "%s / off = %.2f\n", c, a / b }'
done
