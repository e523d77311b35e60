#!/usr/bin/env bash
# Start-up time of a new 1000-piece game: from starting the program with a 1000 x 750 picture
# until the title shows the play clock ("残り..."), in both presentation modes.
# Usage: bench/startup/startup_time.sh [BUILD_DIR] [RUNS]
# Uses $DISPLAY when set, otherwise its own Xvfb. Prints every run and the median per mode.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-7}
clock="$build/bench/title_clock"
[ -x "$clock" ] || { echo "build $clock first (cmake --build $build)" >&2; exit 2; }

work=$(mktemp -d)
xpid=""
cleanup() { [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    exec 3>"$work/display"
    Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(cat "$work/display")"
fi

cp -r "$build/game" "$work/game"
convert -seed 7 -size 1000x750 plasma:fractal "BMP3:$work/p1000.bmp"
cd "$work/game"
for mode in FALSE TRUE; do
    times=()
    for _ in $(seq "$runs"); do
        printf 'piece_num\t1000\nstretch_size\t0\nimage\tFALSE\ndtsave\tFALSE\nback_type\t1\nddraw\t%s\n' "$mode" > PELTORC.TXT
        times+=("$("$clock" 残り ./pelto "$work/p1000.bmp" 2>/dev/null)")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    echo "ddraw $mode: ${times[*]}  median ${median} s"
done
