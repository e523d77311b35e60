#!/usr/bin/env bash
# Start-up of a new game: from starting the program with a picture until the title shows the play
# clock ("残り..."), the program's peak resident memory and the processor time it took up to
# then, in both presentation modes.
# Usage: bench/startup/startup_time.sh [BUILD_DIR] [RUNS]
#   SIZE=1000x750 (the picture, drawn by gen_assets --photo)  FORMAT=bmp|jpg  PIECES=1000
#   STRETCH=0 (the stretch_size setting)  PICTURE=FILE (this picture instead of a drawn one)
#   MODES="FALSE TRUE" (the ddraw setting)  GAME=DIR (a game folder other than BUILD_DIR/game)
# Uses $DISPLAY when set, otherwise its own Xvfb. Prints every run and the medians per mode.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-7}
size=${SIZE:-1000x750}
format=${FORMAT:-bmp}
pieces=${PIECES:-1000}
stretch=${STRETCH:-0}
modes=${MODES:-FALSE TRUE}
game=${GAME:-$build/game}
clock="$build/bench/title_clock"
gen="$build/tools/gen_assets"
for t in "$clock" "$gen"; do
    [ -x "$t" ] || { echo "build $t first (cmake --build $build)" >&2; exit 2; }
done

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

cp -r "$game" "$work/game"
if [ -n "${PICTURE:-}" ]; then
    format=${PICTURE##*.}
    picture="$work/photo.$format"
    cp "$PICTURE" "$picture"
    size=$(basename "$PICTURE")
else
    picture="$work/photo.$format"
    "$gen" --photo "${size%x*}" "${size#*x}" "$picture"
fi
cd "$work/game"
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
for mode in $modes; do
    times=() peaks=() cpus=()
    for _ in $(seq "$runs"); do
        printf 'piece_num\t%s\nstretch_size\t%s\nimage\tFALSE\ndtsave\tFALSE\nback_type\t1\nddraw\t%s\n' \
            "$pieces" "$stretch" "$mode" > PELTORC.TXT
        read -r t m c < <("$clock" 残り ./pelto "$picture" 2>/dev/null)
        times+=("$t") peaks+=("$m") cpus+=("$c")
    done
    echo "$size $format $pieces pieces, stretch $stretch, ddraw $mode: ${times[*]} s; peaks ${peaks[*]} MB;" \
         "processor ${cpus[*]} s; median $(printf '%s\n' "${times[@]}" | median) s," \
         "$(printf '%s\n' "${peaks[@]}" | median) MB, $(printf '%s\n' "${cpus[@]}" | median) s processor"
done
