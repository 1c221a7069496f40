#!/usr/bin/env bash
# pavonel started where there is no display: it says so and ends with status 1
# at once, rather than running unseen in memory.
#
#   no_display.sh PAVONEL SAMPLES-DIR CLOSE-WINDOW
set -uo pipefail
err=$(mktemp)
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL 20 "$1" </dev/null >/dev/null 2>"$err"
status=$?
[ "$status" = 1 ] || { echo "FAIL: pavonel ended with status $status" >&2; cat "$err" >&2; exit 1; }
grep -q '^pavonel: cannot open the display' "$err" ||
    { echo "FAIL: no word of the missing display:" >&2; cat "$err" >&2; exit 1; }
echo "no_display: ok"
