#!/usr/bin/env bash
# The window shows the same picture, pixel for pixel, whether each
# presentation sends only what changed or repaints the whole window
# (PAVONEL_PRESENT=whole): the same steps are taken in both ways and a
# screenshot of the whole window after each step is compared. The steps touch
# what the changed parts are found for: cursor and highlight moving, a box
# opening and closing, cells painted with clicks and a drag, the panel
# stepping, new window sizes with their bars, full screen asked for.
#
#   present_matches_whole.sh PAVONEL SAMPLES-DIR
. "$(dirname "$0")/window_lib.sh"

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

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for way in parts whole; do
    mkdir "$results/$way"
    # Each way in a shell of its own, with its own server, folder and clean-up.
    (
        SHOTS=$results/$way
        if [ "$way" = whole ]; then export PAVONEL_PRESENT=whole; fi
        steps "$1" "$2"
    ) || exit 1
done
for picture in "$results"/whole/*.ppm; do
    name=$(basename "$picture" .ppm)
    cmp -s "$picture" "$results/parts/$name.ppm" || {
        cp "$results/parts/$name.ppm" "${TMPDIR:-/tmp}/pavonel-parts-$name-$$.ppm"
        cp "$picture" "${TMPDIR:-/tmp}/pavonel-whole-$name-$$.ppm"
        echo "FAIL: the window after '$name' differs from the whole-window presentation" \
            "(${TMPDIR:-/tmp}/pavonel-{parts,whole}-$name-$$.ppm)" >&2
        exit 1
    }
done
echo "present_matches_whole: $(ls "$results/whole" | wc -l) screenshots alike"
