#!/usr/bin/env bash
# Two builds of the editor show the same window, pixel for pixel: the same
# steps (tests/window/window_steps.sh) are taken with each, and a screenshot
# of the whole window after each step is compared. The window keeps its size:
# how soon a program takes in a new size, before or after the pointer's next
# motion, is each system's own (the letterbox at new sizes is checked by the
# real-window tests themselves).
#
#   same_window.sh PAVONEL OTHER-PAVONEL SAMPLES-DIR
. "$(dirname "$0")/../window/window_steps.sh"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for side in 1 2; do
    mkdir "$results/$side"
    # Each in a shell of its own, with its own server, folder and clean-up.
    (
        SHOTS=$results/$side
        steps "${!side}" "$3" one-size
    ) || exit 1
done
same_shots "$results/1" "$results/2" window-1 window-2 "differs between the builds"
echo "same_window: $(ls "$results/1" | wc -l) screenshots alike"
