#!/usr/bin/env bash
# pavonel in a real window, asked to end while its banner waits for a key: by
# the window's close request, SIGTERM, SIGINT or a hang-up. It ends as Quit
# on the main screen would (there is no world to lose): status 0 and the
# farewell, without a key. A pavonel that keeps waiting is caught by the
# test's time limit.
#
#   quit_at_banner.sh PAVONEL SAMPLES-DIR CLOSE-WINDOW close|term|int|hup
. "$(dirname "$0")/window_lib.sh"
how=$4

start_pavonel "$1" "$2"
geometry
# The banner box's body, between its lines.
wait_for 160 107 "$BLUE" "the banner"

case $how in
close) "$3" "$WINDOW" || fail "the close request could not be sent" ;;
term) kill -TERM "$PAVONEL_PID" ;;
int) kill -INT "$PAVONEL_PID" ;;
hup) kill -HUP "$PAVONEL_PID" ;;
*) fail "no way to end pavonel called $how" ;;
esac
STATUS=0
wait "$PAVONEL_PID" || STATUS=$?
PAVONEL_PID=
[ "$STATUS" = 0 ] || fail "pavonel ended with status $STATUS"
grep -qx 'Thank you for using my software, hope you enjoyed it!' "$WORK/stdout" ||
    fail "no farewell on standard output: $(cat "$WORK/stdout")"
echo "quit_at_banner ($how): ok"
