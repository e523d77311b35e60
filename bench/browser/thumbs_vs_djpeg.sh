#!/usr/bin/env bash
# Thumbnails of 50 phone photos (4032 x 3024, 4:2:0): the browser's loader at the pace of its
# hand-over timer (every 100 ms the strip takes every thumbnail made since the last tick), until
# the last thumbnail is taken, against `djpeg -scale 1/8` over the same files, taken in turns in
# one run; prints each side's median of RUNS whole-command runs and the ratio.
#   bench/browser/thumbs_vs_djpeg.sh [BUILD] [RUNS]     (BUILD built with -DPELTO_BENCH=ON;
#                                                        djpeg from libjpeg-turbo-progs)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bench="$build/bench/bench_browser"
[ -x "$bench" ] || { echo "build $bench first (ninja -C $build bench_browser)" >&2; exit 1; }
command -v djpeg >/dev/null || { echo "djpeg is missing (apt-get install libjpeg-turbo-progs)" >&2; exit 1; }
dir=/tmp/pelto-bench-phone
photos=50

# The photos are written once: five different ones (colour fields with grain, so the decoder has
# real work), each copied to ten names.
if [ "$(ls "$dir"/*.jpg 2>/dev/null | wc -l)" -ne "$photos" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    for i in 0 1 2 3 4; do
        convert -size 4032x3024 -seed "$i" plasma:fractal -attenuate 0.4 +noise Gaussian \
            -sampling-factor 2x2 -quality 92 "$dir/photo-$i.jpg"
    done
    for i in $(seq 5 $((photos - 1))); do cp "$dir/photo-$((i % 5)).jpg" "$dir/photo-$i.jpg"; done
fi

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ours=() theirs=()
for i in $(seq 1 "$runs"); do
    t=$(now_ms)
    PELTO_THUMB_DIR=$dir "$bench" --benchmark_filter=BM_ThumbnailsOfPhotos/100 >/dev/null 2>&1
    ours+=($(( $(now_ms) - t )))
    t=$(now_ms)
    for f in "$dir"/*.jpg; do djpeg -scale 1/8 "$f" >/dev/null; done
    theirs+=($(( $(now_ms) - t )))
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
echo "loader at the strip's pace (50 thumbnails, whole program run): ${ours[*]} ms, median $m_ours ms"
echo "djpeg -scale 1/8 (50 runs):                                   ${theirs[*]} ms, median $m_theirs ms"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "ratio loader / djpeg: %.2f\n", a / b}'
