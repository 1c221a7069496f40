# Sourced by the real-window tests: pavonel under an X server of the test's
# own, driven with xdotool at the window's scaled positions and checked by
# screenshots of the window.
#
# Positions are pixels of the 320 x 200 picture. The window shows it at a
# logical size of 320 x 240 (each picture row 1.2 logical rows high), scaled by
# the largest factor that fits and centred: letterboxed at 4:3.

set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

PAVONEL_PID=
WORK=
# Where the test was started (the build tree): a failed run leaves its last
# screenshot there.
START_DIR=$PWD

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$WORK" ] && [ -s "$WORK/stderr" ]; then
        echo "pavonel's standard error:" >&2
        head -c 4000 "$WORK/stderr" >&2
    fi
    if [ -n "$WORK" ] && [ -f "$WORK/shot.ppm" ]; then
        cp "$WORK/shot.ppm" "$START_DIR/window-failure-$$.ppm"
        echo "last screenshot: $START_DIR/window-failure-$$.ppm" >&2
    fi
    exit 1
}

cleanup() {
    if [ -n "$PAVONEL_PID" ] && kill -0 "$PAVONEL_PID" 2>/dev/null; then
        kill -KILL "$PAVONEL_PID" 2>/dev/null || true
        wait "$PAVONEL_PID" 2>/dev/null || true
    fi
    xvfb_stop
    [ -n "$WORK" ] && rm -rf "$WORK"
}

# start_pavonel PAVONEL SAMPLES: a temporary folder holding the sample tile
# set becomes the current one, and pavonel starts in it, its standard output in
# $WORK/stdout. Sets WINDOW to its window once it shows a picture.
start_pavonel() {
    local program
    program=$(realpath "$1")
    make_work
    cp "$2/demo.til" "$WORK/"
    cd "$WORK"
    start_in_window "$program"
}

# make_work: the test's temporary folder $WORK, removed with everything the
# test started when it ends.
make_work() {
    trap cleanup EXIT
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-window-XXXXXX")
}

# start_in_window COMMAND...: starts an X server and the command, which ends
# in pavonel (directly or by exec, so that its process is the editor's), in
# the current folder, its standard output and error in $WORK. Sets WINDOW to
# the editor's window once it shows a picture. The screen is SCREEN_SIZE,
# 1280x1024 unless the test sets another.
start_in_window() {
    xvfb_start "${SCREEN_SIZE:-1280x1024}"
    # SIGINT at its default, as a terminal starts a program: a shell without
    # job control starts what it puts in the background with SIGINT ignored.
    env --default-signal=INT "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
    PAVONEL_PID=$!
    WINDOW=
    # Up to a minute: the editor under Wine on a busy machine takes seconds to
    # show its window; one that ends at start is told at once.
    for _ in $(seq 600); do
        WINDOW=$(xdotool search --onlyvisible --name '^Pavonel$' 2>/dev/null | head -n1) || true
        [ -n "$WINDOW" ] && break
        kill -0 "$PAVONEL_PID" 2>/dev/null || fail "pavonel ended at start: $(cat "$WORK/stderr")"
        sleep 0.1
    done
    [ -n "$WINDOW" ] || fail "no window"
    # The pointer in the window, so that keys go to it (no window manager here).
    xdotool mousemove --window "$WINDOW" 10 10
}

# Window geometry and the picture's place in it: sets W H SCALE OX OY.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    read -r SCALE OX OY < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 320; if (h / 240 < s) s = h / 240
        printf "%.6f %d %d\n", s, int((w - int(320 * s)) / 2), int((h - int(240 * s)) / 2) }')
    W=$WIDTH
    H=$HEIGHT
}

# Where the pointer must go for picture pixel (x, y): a logical row whose
# picture row (logical y x 200 / 240) is y.
pointer_at() {
    awk -v x="$1" -v y="$2" -v s="$SCALE" -v ox="$OX" -v oy="$OY" 'BEGIN {
        ly = int((6 * y + 4) / 5)
        printf "%d %d\n", ox + int((x + 0.5) * s), oy + int((ly + 0.5) * s) }'
}

# The window pixel in the middle of picture pixel (x, y).
shown_at() {
    awk -v x="$1" -v y="$2" -v s="$SCALE" -v ox="$OX" -v oy="$OY" 'BEGIN {
        printf "%d %d\n", ox + int((x + 0.5) * s), oy + int((y + 0.5) * 1.2 * s) }'
}

move() {
    local p
    p=$(pointer_at "$1" "$2")
    # shellcheck disable=SC2086
    xdotool mousemove --window "$WINDOW" $p
    sleep 0.05
}

# click X Y [BUTTON]: left by default, 3 for the right button.
click() {
    move "$1" "$2"
    xdotool mousedown "${3:-1}"
    sleep 0.1
    xdotool mouseup "${3:-1}"
    sleep 0.1
}

type_line() {
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# A screenshot of the window into $WORK/shot.ppm (binary PPM, no comments).
# import waits for ever on a window that has gone, so it gets a bound.
shot() {
    timeout -s KILL 20 import -window "$WINDOW" -depth 8 ppm:"$WORK/shot.ppm"
}

# The colour "R G B" of window pixel (wx, wy) in the last screenshot.
window_pixel() {
    local file=$WORK/shot.ppm header width
    header=$(head -n 3 "$file" | wc -c)
    width=$(sed -n 2p "$file" | cut -d' ' -f1)
    od -An -tu1 -j $((header + ($2 * width + $1) * 3)) -N 3 "$file" | awk '{ print $1, $2, $3 }'
}

# The colour of picture pixel (x, y) in the last screenshot.
pixel() {
    # shellcheck disable=SC2046
    window_pixel $(shown_at "$1" "$2")
}

# expect X Y "R G B" WHAT: picture pixel (x, y) has that colour.
expect() {
    local got
    got=$(pixel "$1" "$2")
    [ "$got" = "$3" ] || fail "$4: pixel ($1, $2) is $got, not $3"
}

# poll TEST...: screenshots until the command TEST succeeds on the latest one,
# for up to 10 s; fails when pavonel ends meanwhile. Returns 1 on a timeout.
poll() {
    for _ in $(seq 100); do
        kill -0 "$PAVONEL_PID" 2>/dev/null || fail "pavonel ended while waiting"
        shot || true
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { [ "$(pixel "$1" "$2")" != "$3" ]; }
cell_is() { [ "$(cell_samples "$1" "$2")" = "$3" ]; }
cell_is_not() { [ "$(cell_samples "$1" "$2")" != "$3" ]; }

# wait_for X Y "R G B" WHAT: until picture pixel (x, y) shows the colour.
wait_for() {
    poll pixel_is "$1" "$2" "$3" || fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), not $3"
}

# wait_exit: pavonel ends within 10 s; sets STATUS.
wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$PAVONEL_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$PAVONEL_PID" 2>/dev/null && fail "pavonel did not end"
    STATUS=0
    wait "$PAVONEL_PID" || STATUS=$?
    PAVONEL_PID=
}

# The colours of the editor's palette the tests look at, as shown (6-bit DAC
# components widened to 8 bits).
BLACK="0 0 0"
BLUE="0 0 170"
GREEN="0 170 0"
GREY="170 170 170"

# wait_change X Y "R G B" WHAT: until picture pixel (x, y) no longer shows the colour.
wait_change() { poll pixel_is_not "$1" "$2" "$3" || fail "$4: pixel ($1, $2) stays $3"; }

# cell_samples X Y: the colours of a 4 x 4 grid of points inside the 16 x 16
# square whose top left corner is picture pixel (x, y), one line.
cell_samples() {
    local out="" dx dy
    for dy in 1 5 10 14; do
        for dx in 1 5 10 14; do out+="$(pixel $(($1 + dx)) $(($2 + dy)));"; done
    done
    echo "$out"
}

# wait_cell X Y SAMPLES WHAT: until the 16 x 16 square at picture pixel (x, y)
# shows SAMPLES (as cell_samples gives them); wait_cell_change: until it no
# longer does.
wait_cell() { poll cell_is "$1" "$2" "$3" || fail "$4"; }
wait_cell_change() { poll cell_is_not "$1" "$2" "$3" || fail "$4"; }

# resize_window W H: the window takes that size; geometry is read anew.
resize_window() {
    xdotool windowsize "$WINDOW" "$1" "$2"
    for _ in $(seq 50); do
        geometry
        [ "$W" = "$1" ] && [ "$H" = "$2" ] && return 0
        sleep 0.1
    done
    fail "the window did not take the size $1 x $2"
}

# A resting place for the pointer outside the view and every control, so that
# neither the cursor nor the cell highlight is in a screenshot.
rest_pointer() { move 300 45; }

# The main screen after the banner: a key dismisses it.
dismiss_banner() {
    # The banner box's body, between its lines.
    wait_for 160 107 "$BLUE" "the banner"
    xdotool key Return
    wait_for 100 100 "$GREY" "the main screen after the banner"
}

# Load WLD, typing the name of the demo world, which the view then shows.
load_demo_world() {
    click 260 140
    wait_for 180 33 "$BLUE" "the name box of Load WLD"
    type_line demo.wld
    rest_pointer
    wait_change 8 8 "$GREY" "the demo world in the view"
}

# Load TIL, typing the name of the sample tile set.
load_sample_tiles() {
    click 270 127
    wait_for 180 33 "$BLUE" "the name box of Load TIL"
    type_line demo.til
    rest_pointer
    # The panel's tile appears inside its frame.
    wait_change 250 10 "$BLACK" "the sample tile set in the panel"
}
