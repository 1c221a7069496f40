#!/usr/bin/env bash
# Builds the libraries pavmap needs for the page with Emscripten, from Debian's
# own source packages (zlib, libpng1.6, pugixml), and installs them with the
# header-only CLI11 and nlohmann-json into one prefix:
#
#   scripts/web-libraries.sh DEST
#
# DEST/src holds the sources (scripts/debian-sources.sh), DEST/build the
# library builds, DEST/prefix what the page's build finds (lib, include,
# share/cmake). A library is built again only when Debian's version of it, or
# of a library it is built on, has changed since its last build: the versions
# it was built from are kept in DEST/prefix/built/PACKAGE.
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: $0 DEST" >&2
    exit 2
fi
dest=$(realpath -m "$1")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
prefix=$dest/prefix
mkdir -p "$prefix/built" "$dest/build"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

packages=(zlib libpng1.6 pugixml)
# Without Debian's index (no network), the libraries built last time serve.
if ! sources=$("$source_dir/scripts/debian-sources.sh" "$dest/src" "${packages[@]}"); then
    for package in "${packages[@]}"; do
        [ -f "$prefix/built/$package" ] || { echo "$0: no $package built, and Debian's sources out of reach" >&2; exit 1; }
    done
    echo "$0: Debian's sources out of reach: the libraries built last time serve" >&2
    echo "$prefix"
    exit 0
fi
declare -A folder version
while read -r package package_version package_folder; do
    folder[$package]=$package_folder
    version[$package]=$package_version
done <<<"$sources"

BUILD_JOBS=(-j "${JOBS:-6}")

# build PACKAGE "VERSIONS IT IS BUILT FROM" CMAKE-OPTION...: configures,
# builds and installs one library with its CMake build unless it stands as
# built from those versions; zlib's CMake build wants the Windows resources
# that Debian's source leaves out, so zlib is built with its own configure, in a copy of its source (its
# configure builds in place).
build() {
    local package=$1 from=$2
    shift 2
    if [ "$(cat "$prefix/built/$package" 2>/dev/null)" = "$from" ]; then
        return 0
    fi
    echo "Building $from for the page" >&2
    local work=$dest/build/$package
    rm -rf "$work"
    if [ "$package" = zlib ]; then
        cp -r "${folder[zlib]}" "$work"
        (cd "$work" && emconfigure ./configure --static --prefix="$prefix" &&
            emmake make "${BUILD_JOBS[@]}" libz.a && emmake make install) >"$work.log" 2>&1 ||
            { cat "$work.log" >&2; exit 1; }
        echo "$from" >"$prefix/built/$package"
        return 0
    fi
    emcmake cmake -S "${folder[$package]}" -B "$work" "${generator[@]}" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$work.log" 2>&1 ||
        { cat "$work.log" >&2; exit 1; }
    cmake --build "$work" "${BUILD_JOBS[@]}" >>"$work.log" 2>&1 &&
        cmake --install "$work" >>"$work.log" 2>&1 ||
        { cat "$work.log" >&2; exit 1; }
    echo "$from" >"$prefix/built/$package"
}

zlib="zlib ${version[zlib]}"
build zlib "$zlib"
build libpng1.6 "libpng1.6 ${version[libpng1.6]}, $zlib" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
build pugixml "pugixml ${version[pugixml]}" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF

# CLI11 and nlohmann-json are headers: Debian's own, with their CMake packages,
# which find their headers relative to where they lie.
for package in CLI11:CLI nlohmann_json:nlohmann; do
    name=${package%%:*} headers=${package#*:}
    ln -sfn "/usr/include/$headers" "$prefix/include/$headers"
    mkdir -p "$prefix/share/cmake"
    rm -rf "$prefix/share/cmake/$name"
    cp -r "/usr/share/cmake/$name" "$prefix/share/cmake/$name"
done
echo "$prefix"
