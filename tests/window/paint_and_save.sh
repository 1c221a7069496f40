#!/usr/bin/env bash
# pavonel in a real window, used as a user would: dismiss the banner, load the
# sample tile set, paint cells and a trail, erase one, step the tiles, scroll,
# save the world under a new name, check the letterboxing, and quit.
#
#   paint_and_save.sh PAVONEL SAMPLES-DIR
. "$(dirname "$0")/window_lib.sh"

start_pavonel "$1" "$2"
geometry
[ "$W" = 960 ] && [ "$H" = 720 ] || fail "the window is ${W}x$H, not 960x720"
dismiss_banner

# The six text buttons show their green faces (below their labels).
shot
for y in 122 135 148 161 174 187; do expect 250 $((y + 9)) "$GREEN" "the face of the button at y $y"; done
# Without a tile set the view is grey above a black strip of 8 rows.
expect 120 191 "$GREY" "the view without tiles"
expect 120 195 "$BLACK" "the strip below the view"

load_sample_tiles
shot
tile0=$(cell_samples 244 4)
# Pixel (3, 3) of tile 0: in a cell under the pointer it is clear of both the
# cursor, which hangs down and right from the pointer, and the highlight.
corner0=$(pixel 247 7)
grey_cell=$(printf "$GREY;%.0s" $(seq 16))

# Paint cell (0, 0) and cell (2, 1) with tile 0.
click 8 8
wait_for 3 3 "$corner0" "cell (0, 0) painted"
click 40 24
wait_for 35 19 "$corner0" "cell (2, 1) painted"
# Drag a trail along row 3, cells 0 to 3, waiting for each cell to be painted.
move 8 56
xdotool mousedown 1
wait_for 3 51 "$corner0" "cell (0, 3), start of the trail"
for x in 24 40 56; do
    move "$x" 56
    wait_for $((x - 5)) 51 "$corner0" "cell ($((x / 16)), 3) of the trail"
done
xdotool mouseup 1
# Erase cell (2, 3) with the right button.
click 40 56 3
rest_pointer
wait_cell 32 48 "$grey_cell" "cell (2, 3) was not erased"
[ "$(cell_samples 0 0)" = "$tile0" ] || fail "cell (0, 0) does not show tile 0"
[ "$(cell_samples 16 48)" = "$tile0" ] || fail "cell (1, 3), inside the trail, does not show tile 0"
[ "$(cell_samples 48 48)" = "$tile0" ] || fail "cell (3, 3), end of the trail, does not show tile 0"

# Tile arrows: right (tile 1), right (tile 2), left: tile 1 again. Paint cell
# (5, 0) with it.
click 260 45
rest_pointer
wait_cell_change 244 4 "$tile0" "the panel after the right tile arrow"
tile1=$(cell_samples 244 4)
click 260 45
rest_pointer
wait_cell_change 244 4 "$tile1" "the panel after the second right tile arrow"
click 247 45
rest_pointer
wait_cell 244 4 "$tile1" "the panel back at tile 1 after the left tile arrow"
click 88 8
rest_pointer
wait_cell 80 0 "$tile1" "cell (5, 0) does not show tile 1"

# Scroll right, then down: world cell (5, 0) goes to view column 4, then world
# row 1 is at the top and world cell (2, 1) shows at view cell (1, 0).
click 283 88
rest_pointer
wait_cell 64 0 "$tile1" "after scrolling right, view cell (4, 0) is not world cell (5, 0)"
click 270 101
rest_pointer
wait_cell 16 0 "$tile0" "after scrolling down, view cell (1, 0) is not world cell (2, 1)"

# Save WLD under a new name.
click 270 153
wait_for 180 33 "$BLUE" "the name box of Save WLD"
type_line mine.wld
for _ in $(seq 50); do [ -s "$WORK/mine.wld" ] && break; sleep 0.1; done
# 48-byte name field, 20 and 40, then 800 cells: tile 0 at 0, 22, 60, 61, 63,
# tile 1 at 5, the rest empty (255).
{
    printf 'demo.til'
    head -c 40 /dev/zero
    printf '\x14\x00\x28\x00'
    for i in $(seq 0 799); do
        case $i in
        0 | 22 | 60 | 61 | 63) printf '\x00' ;;
        5) printf '\x01' ;;
        *) printf '\xff' ;;
        esac
    done
} >"$WORK/expected.wld"
cmp "$WORK/expected.wld" "$WORK/mine.wld" || fail "mine.wld does not hold the world painted"

# A wider window: the 4:3 picture stands in the middle, black bars either side.
xdotool windowmove "$WINDOW" 0 0
resize_window 1200 720
[ "$OX" = 120 ] && [ "$OY" = 0 ] || fail "the picture is not centred: offset $OX, $OY"
rest_pointer
wait_for 250 131 "$GREEN" "the Load TIL button after the resize"
[ "$(window_pixel 60 360)" = "$BLACK" ] || fail "the left bar is not black"
[ "$(window_pixel 1140 360)" = "$BLACK" ] || fail "the right bar is not black"
expect 0 100 "$GREY" "the left edge of the view after the resize"
# A taller one: bars above and below.
resize_window 960 900
[ "$OX" = 0 ] && [ "$OY" = 90 ] || fail "the picture is not centred: offset $OX, $OY"
rest_pointer
wait_for 250 131 "$GREEN" "the Load TIL button in the taller window"
[ "$(window_pixel 480 45)" = "$BLACK" ] || fail "the top bar is not black"
[ "$(window_pixel 480 855)" = "$BLACK" ] || fail "the bottom bar is not black"
expect 120 0 "$GREY" "the top edge of the view in the taller window"

# Quit, with the world saved: no question, the farewell on standard output.
click 270 192
wait_exit
[ "$STATUS" = 0 ] || fail "pavonel ended with status $STATUS"
# A Windows program ends its lines with CR LF.
tr -d '\r' <"$WORK/stdout" | grep -qx 'Thank you for using my software, hope you enjoyed it!' ||
    fail "no farewell on standard output: $(cat "$WORK/stdout")"
echo "paint_and_save: ok"
