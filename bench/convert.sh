#!/usr/bin/env bash
# pavconv's throughput beside the machine's own file copy: converts a 64 MiB
# SPR file of 16 x 16 sprites and copies the same file with cat, in the same
# run and the same temporary folder, five times each; prints the medians and
# their ratios. pavconv flushes its target to the disk before it takes the old
# one's place, so it is set beside a copy flushed the same way (cat, then sync
# of the copy) as well as beside cat alone. Usage: bench/convert.sh <build dir>
set -euo pipefail

build=${1:-build}
pavconv=$(cd "$build" && pwd)/converter/pavconv
[ -x "$pavconv" ] || { echo "pavconv is not built in $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# One 16 x 16 sprite (size bytes, 256 pixels), doubled up to 64 MiB; the cut
# leaves a partial last sprite, which the converter drops.
size=$((64 << 20))
{ printf '\020\020'; head -c 256 /dev/urandom; } > sprites.SPR
while [ "$(stat -c %s sprites.SPR)" -lt "$size" ]; do
  cat sprites.SPR sprites.SPR > doubled && mv doubled sprites.SPR
done
truncate -s "$size" sprites.SPR
cat sprites.SPR > /dev/null  # in the page cache for both

copy() { cat sprites.SPR > copy.bin; }
durable_copy() { cat sprites.SPR > durable.bin && sync durable.bin; }
convert() { "$pavconv" sprites.SPR sprites.TIL > /dev/null; }

# Five runs of each, taken in turns; each run writes a new file. Times in
# microseconds.
now_us() { echo $(( $(date +%s%N) / 1000 )); }
copy_times=() durable_times=() convert_times=()
for _ in 1 2 3 4 5; do
  rm -f copy.bin durable.bin sprites.TIL
  sync
  start=$(now_us); copy; copy_times+=($(( $(now_us) - start )))
  start=$(now_us); durable_copy; durable_times+=($(( $(now_us) - start )))
  start=$(now_us); convert; convert_times+=($(( $(now_us) - start )))
done
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
copy_us=$(median "${copy_times[@]}")
durable_us=$(median "${durable_times[@]}")
convert_us=$(median "${convert_times[@]}")
expected=$(( 20 + (size - 2) / 258 * 256 ))
[ "$(stat -c %s sprites.TIL)" -eq "$expected" ] || { echo "pavconv wrote a wrong TIL file" >&2; exit 1; }

awk -v c="$copy_us" -v d="$durable_us" -v p="$convert_us" 'BEGIN {
  printf "64 MiB SPR file of 16 x 16 sprites, median of 5 runs\n"
  printf "  cat source > copy             %8.1f ms\n", c / 1000
  printf "  cat source > copy, sync copy  %8.1f ms\n", d / 1000
  printf "  pavconv                       %8.1f ms\n", p / 1000
  printf "  ratio to the flushed copy     %8.2f x   (goal: at most 1.50 x)\n", p / d
  printf "  ratio to cat alone            %8.2f x\n", p / c
}'
