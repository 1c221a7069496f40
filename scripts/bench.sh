#!/usr/bin/env bash
# The benchmarks: every Google Benchmark program of the build (medians of five
# repetitions, each benchmark's shuffled among the others', so that a machine
# whose pace changes from second to second weighs alike on both sides of a
# ratio), pavmap's colour quality on real art, the converter's throughput
# beside cat, and the side-by-side
# figures of the editor with their ratios, and the browser version beside
# the window. Never fails on a time.
#
#   scripts/bench.sh [BUILD-DIR]
set -euo pipefail
build=${1:-build}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

for program in "$build"/bench/bench_*; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    echo "== $name"
    "$program" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json
done

echo "== pavmap's colours on Debian's game art beside libimagequant and ImageMagick"
"$build/bench/pavmap_quality" "$build/pavmap/pavmap" "$results/quality"

echo "== pavconv beside cat"
"$source_dir/bench/convert.sh" "$build"

echo "== Side by side"
"$source_dir/bench/side_by_side/side_by_side.sh" "$build" "$results"

echo "== The page beside the window"
"$source_dir/scripts/web.sh" "$build-web" >/dev/null
"$source_dir/bench/side_by_side/page_side_by_side.sh" "$build" "$build-web"
