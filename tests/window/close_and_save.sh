#!/usr/bin/env bash
# pavonel in a real window, asked to end with a modified world, by the window's
# close request or by a hang-up signal (its terminal went away): the save
# question comes up on the graphics screen, "y" and a name save the world,
# then the farewell follows.
#
#   close_and_save.sh PAVONEL SAMPLES-DIR CLOSE-WINDOW [close|hangup]
. "$(dirname "$0")/window_lib.sh"
how=${4:-close}

start_pavonel "$1" "$2"
geometry
dismiss_banner
load_sample_tiles

# Paint cell (1, 1) with tile 0: the world is modified once it shows.
click 24 24
rest_pointer
wait_change 19 19 "$GREY" "cell (1, 1) painted"

case $how in
close)
    # A stray "n" typed where nothing reads the keyboard must not answer the
    # question to come (the server hands it over before the close request).
    xdotool type n
    "$3" "$WINDOW" || fail "the close request could not be sent"
    ;;
hangup) kill -HUP "$PAVONEL_PID" ;;
*) fail "no way to end pavonel called $how" ;;
esac
# The question's box at (30, 30): its blue body right of the text.
wait_for 200 63 "$BLUE" "the save question"
xdotool type y
wait_for 180 33 "$BLUE" "the name box of the save"
type_line closed.wld
wait_exit
[ "$STATUS" = 0 ] || fail "pavonel ended with status $STATUS"

{
    printf 'demo.til'
    head -c 40 /dev/zero
    printf '\x14\x00\x28\x00'
    for i in $(seq 0 799); do
        if [ "$i" = 21 ]; then printf '\x00'; else printf '\xff'; fi
    done
} >"$WORK/expected.wld"
cmp "$WORK/expected.wld" "$WORK/closed.wld" || fail "closed.wld does not hold the world painted"
# A Windows program ends its lines with CR LF.
tr -d '\r' <"$WORK/stdout" | grep -qx 'Thank you for using my software, hope you enjoyed it!' ||
    fail "no farewell on standard output: $(cat "$WORK/stdout")"
echo "close_and_save ($how): ok"
