#!/usr/bin/env bash
# pavonel whose X server goes away under it: with nothing left to show or ask,
# it ends at once, saying why, instead of hanging or spinning.
#
#   display_lost.sh PAVONEL SAMPLES-DIR CLOSE-WINDOW
. "$(dirname "$0")/window_lib.sh"

start_pavonel "$1" "$2"
geometry
dismiss_banner
xvfb_stop
wait_exit
[ "$STATUS" = 1 ] || fail "pavonel ended with status $STATUS"
grep -q 'the connection to the display was lost' "$WORK/stderr" ||
    fail "no word of the lost display: $(cat "$WORK/stderr")"
echo "display_lost: ok"
