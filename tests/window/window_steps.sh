# Sourced by the window tests that compare two runs picture for picture: the
# same steps, each ended by a screenshot of the whole window once it settles,
# kept in $SHOTS. The steps touch what the changed parts are found for: cursor
# and highlight moving, a box opening and closing, cells painted with clicks
# and a drag, the panel stepping, and, unless told otherwise, new window sizes
# with their bars and full screen asked for.
. "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

# settled NAME: once two screenshots in a row agree, the window is kept as
# $SHOTS/NAME.ppm.
settled() {
    local previous=""
    for _ in $(seq 50); do
        shot
        local now
        now=$(md5sum <"$WORK/shot.ppm")
        [ "$now" = "$previous" ] && { cp "$WORK/shot.ppm" "$SHOTS/$1.ppm"; return 0; }
        previous=$now
        sleep 0.1
    done
    fail "the window did not settle for $1"
}

# steps PAVONEL SAMPLES-DIR [one-size]: with one-size, the steps end before
# the window's size changes.
steps() {
    start_pavonel "$1" "$2"
    geometry
    dismiss_banner
    rest_pointer
    settled main-screen
    load_sample_tiles
    settled tiles-loaded
    click 8 8
    move 8 40
    xdotool mousedown 1
    move 120 40
    move 120 150
    xdotool mouseup 1
    rest_pointer
    settled painted
    move 100 100
    settled pointer-in-view
    click 260 45
    rest_pointer
    settled next-tile
    [ "${3:-}" = one-size ] && return 0
    resize_window 1200 720
    rest_pointer
    settled wide
    resize_window 961 721
    rest_pointer
    settled odd-size
    xdotool key alt+Return
    rest_pointer
    settled full-screen-asked
}


# same_shots FIRST SECOND NAME-1 NAME-2 WHAT: the screenshots in folder FIRST
# are those of the same names in SECOND, byte for byte. At the first that
# differs, both are kept in TMPDIR as pavonel-NAME-1-STEP-PID.ppm and
# pavonel-NAME-2-STEP-PID.ppm, and the run fails saying the window after that
# step WHAT.
same_shots() {
    local picture name kept=${TMPDIR:-/tmp}/pavonel
    for picture in "$1"/*.ppm; do
        name=$(basename "$picture" .ppm)
        cmp -s "$picture" "$2/$name.ppm" || {
            cp "$picture" "$kept-$3-$name-$$.ppm"
            cp "$2/$name.ppm" "$kept-$4-$name-$$.ppm"
            echo "FAIL: the window after '$name' $5 ($kept-{$3,$4}-$name-$$.ppm)" >&2
            exit 1
        }
    done
}
