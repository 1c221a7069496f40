#!/usr/bin/env bash
# The window shows the same picture, pixel for pixel, whether each
# presentation sends only what changed or repaints the whole window
# (PAVONEL_PRESENT=whole): the same steps (window_steps.sh) are taken in both
# ways and a screenshot of the whole window after each step is compared.
#
#   present_matches_whole.sh PAVONEL SAMPLES-DIR
. "$(dirname "$0")/window_steps.sh"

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
same_shots "$results/whole" "$results/parts" whole parts "differs from the whole-window presentation"
echo "present_matches_whole: $(ls "$results/whole" | wc -l) screenshots alike"
