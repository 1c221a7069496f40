#!/usr/bin/env bash
# The README's `make run` in a source tree (the release's tarball, unpacked
# and built): the editor starts on the demo files under a real window, and
# Quit ends it and make with status 0.
#
#   make_run.sh SOURCE-TREE
set -euo pipefail
tree=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../window/window_lib.sh"

make_work
# What make started, by its process ids, goes too if the test fails.
descendants() { local child; for child in $(ps -o pid= --ppid "$1"); do descendants "$child"; echo "$child"; done; }
finish() {
    if [ -n "$PAVONEL_PID" ]; then
        for pid in $(descendants "$PAVONEL_PID"); do kill -KILL "$pid" 2>/dev/null || true; done
    fi
    cleanup
}
trap finish EXIT

cd "$tree"
start_in_window make run
geometry
dismiss_banner
load_demo_world
click 260 192
wait_exit
[ "$STATUS" = 0 ] || fail "make run ends with status $STATUS after Quit"
echo "make run started the editor in samples/, which loaded demo.wld and quit"
