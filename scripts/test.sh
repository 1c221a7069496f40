#!/usr/bin/env bash
# The whole suite: unit, scenario and real-window tests of the normal build.
set -euo pipefail
build=${1:-build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
