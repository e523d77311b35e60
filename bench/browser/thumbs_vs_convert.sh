#!/usr/bin/env bash
# Thumbnails of 100 JPEG photos of 4000 x 3000: the browser's loader against ImageMagick's
# `convert -define jpeg:size=160x160 FILE -thumbnail 80x80 out.bmp` over the same files, taken
# in turns in one run; prints each side's median of RUNS runs and the ratio.
#   bench/browser/thumbs_vs_convert.sh [BUILD] [RUNS]     (BUILD built with -DPELTO_BENCH=ON)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bench="$build/bench/bench_browser"
[ -x "$bench" ] || { echo "build $bench first (ninja -C $build bench_browser)" >&2; exit 1; }
dir=/tmp/pelto-bench-thumbs
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The photos are written once by the benchmark itself.
"$bench" --benchmark_filter=BM_ThumbnailsOfPhotos/0 >/dev/null
[ "$(ls "$dir"/*.jpg | wc -l)" -eq 100 ] || { echo "expected 100 photos in $dir" >&2; exit 1; }

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
ours=() theirs=()
for i in $(seq 1 "$runs"); do
    t=$(now_ms)
    PELTO_THUMB_DIR=$dir "$bench" --benchmark_filter=BM_ThumbnailsOfPhotos/0 >/dev/null
    ours+=($(( $(now_ms) - t )))
    t=$(now_ms)
    for f in "$dir"/*.jpg; do convert -define jpeg:size=160x160 "$f" -thumbnail 80x80 "$out/out.bmp"; done
    theirs+=($(( $(now_ms) - t )))
done
m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_theirs=$(printf '%s\n' "${theirs[@]}" | median)
echo "loader (100 thumbnails, whole program run): ${ours[*]} ms, median $m_ours ms"
echo "convert (100 runs):                         ${theirs[*]} ms, median $m_theirs ms"
awk -v a="$m_ours" -v b="$m_theirs" 'BEGIN {printf "ratio loader / convert: %.2f\n", a / b}'
