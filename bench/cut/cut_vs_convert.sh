#!/usr/bin/env bash
# Cutting a big photo into about 1000 pieces: pelto-cut against ImageMagick's `convert -crop`
# into tiles of pelto's cell grid, both writing BMP files. Each run writes into a fresh empty
# folder on tmpfs (so the disk is not measured) under /usr/bin/time -v; the two take turns, and
# the medians of RUNS runs of wall time, processor time (user + system) and peak resident
# memory are printed with the ratios pelto-cut / convert.
# Usage: bench/cut/cut_vs_convert.sh [BUILD_DIR] [RUNS]
#   SIZE=4000x3000 (the photo, a JPEG drawn by gen_assets --photo)  PHOTO=FILE (this one instead)
#   PIECES=1000  GRID=37x27 (pelto's grid for PIECES on a 4:3 photo: 999 cells; the tiles are
#   the cells, cut from the grid's area at the top left as pelto does)
#   CUT=FILE (pelto-cut, default BUILD_DIR/game/pelto-cut)  CONVERT=FILE (default ImageMagick's)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
runs=${2:-5}
size=${SIZE:-4000x3000}
pieces=${PIECES:-1000}
grid=${GRID:-37x27}
cut=${CUT:-$build/game/pelto-cut}
convert=${CONVERT:-$( [ -x /usr/bin/convert ] && echo /usr/bin/convert || command -v convert )}
gen="$build/tools/gen_assets"
for t in "$cut" "$gen" "$convert" /usr/bin/time; do
    [ -x "$t" ] || { echo "missing $t (cmake --build $build; ImageMagick; GNU time)" >&2; exit 2; }
done

shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=""
work=$(mktemp -d ${shm:+-p "$shm"})
trap 'rm -rf "$work"' EXIT
photo=${PHOTO:-$work/photo.jpg}
[ -n "${PHOTO:-}" ] || "$gen" --photo "${size%x*}" "${size#*x}" "$photo"
read -r pw ph < <("$convert" "$photo" -format '%w %h\n' info:)
tw=$(( pw / ${grid%x*} )) th=$(( ph / ${grid#*x} ))
area="$(( tw * ${grid%x*} ))x$(( th * ${grid#*x} ))+0+0"

# Runs a command under /usr/bin/time -v into a fresh folder; prints "wall processor peakMB".
measure() {
    local out="$work/out" log="$work/time.txt"
    rm -rf "$out"
    mkdir "$out"
    /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
    awk -F': ' '
        /User time/ {u = $2} /System time/ {s = $2} /Maximum resident/ {m = $2}
        /Elapsed/ {n = split($2, p, ":"); w = 0; for (i = 1; i <= n; ++i) w = w * 60 + p[i]}
        END {printf "%.2f %.2f %.1f\n", w, u + s, m / 1024}' "$log"
    rm -rf "$out"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
declare -a cw cc cm iw ic im
# Each run is measured to its end before the next one starts: a command substitution is waited
# for (and its failure ends the script), where a process substitution read by `read` could still
# be removing its folder while the next run writes into it.
for _ in $(seq "$runs"); do
    r=$(measure "$cut" --pieces "$pieces" --stretch 0 --seed 1 "$photo" "$work/out")
    read -r w c m <<< "$r"
    cw+=("$w") cc+=("$c") cm+=("$m")
    r=$(measure "$convert" "$photo" -crop "$area" +repage -crop "${tw}x${th}" +repage "$work/out/tile_%04d.bmp")
    read -r w c m <<< "$r"
    iw+=("$w") ic+=("$c") im+=("$m")
done
med() { printf '%s\n' "$@" | median; }
echo "photo ${pw}x${ph}, pelto-cut $pieces pieces; convert -crop ${tw}x${th} tiles of $area ($grid)"
echo "pelto-cut: wall ${cw[*]} s, processor ${cc[*]} s, peak ${cm[*]} MB;" \
     "median $(med "${cw[@]}") s, $(med "${cc[@]}") s, $(med "${cm[@]}") MB"
echo "convert:   wall ${iw[*]} s, processor ${ic[*]} s, peak ${im[*]} MB;" \
     "median $(med "${iw[@]}") s, $(med "${ic[@]}") s, $(med "${im[@]}") MB"
awk -v a="$(med "${cw[@]}")" -v b="$(med "${iw[@]}")" -v c="$(med "${cc[@]}")" -v d="$(med "${ic[@]}")" \
    -v e="$(med "${cm[@]}")" -v f="$(med "${im[@]}")" \
    'BEGIN {printf "ratio pelto-cut / convert: wall %.2f, processor %.2f, peak memory %.2f\n", a / b, c / d, e / f}'
