#!/usr/bin/env bash
# Builds the editor for the browser with Debian's Emscripten into BUILD-DIR
# (default build-web): pavonel.js, pavonel.wasm and index.html, and the page's
# tools module pavtools.js and pavtools.wasm. The libraries the tools need come
# first from scripts/foreign-libraries.sh, into BUILD-DIR/libraries.
#
#   scripts/web.sh [BUILD-DIR]
set -euo pipefail
build=${1:-build-web}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# Debian's emcc needs the node modules Debian installs (acorn and others),
# which its node does not look for by itself.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
prefix=$("$source_dir/scripts/foreign-libraries.sh" web "$build/libraries" zlib libpng1.6 pugixml cli11 nlohmann-json3)
[ -f "$build/CMakeCache.txt" ] ||
    emcmake cmake -S "$source_dir" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$build"
