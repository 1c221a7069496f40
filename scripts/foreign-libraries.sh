#!/usr/bin/env bash
# Builds the libraries Debian ships only for Linux, static, for the Windows
# build (mingw-w64) or the page (Emscripten), from Debian's own source
# packages (scripts/debian-sources.sh), into DEST/prefix, and prints that
# prefix:
#
#   scripts/foreign-libraries.sh windows|web DEST PACKAGE...
#
# PACKAGE is a Debian source package: zlib, libpng1.6 (after zlib, which it is
# built on), pugixml, libsdl2, googletest, or the header-only cli11 and
# nlohmann-json3, which are not built: Debian's installed headers and CMake
# packages serve both targets.
#
# DEST/sources holds the sources (apt's messages in DEST/sources.log), DEST/builds
# a library's build while it runs (its log kept beside it). A library is built
# again only when Debian's version of it, or of a library it is built on, has
# changed: the versions it was built from are its stamp, DEST/prefix/built/PACKAGE.
# Without Debian's index (no network), the libraries built last time serve, and
# the script says so. JOBS (default: every processor) bounds a build's jobs.
set -euo pipefail
if [ $# -lt 3 ] || { [ "$1" != windows ] && [ "$1" != web ]; }; then
    echo "usage: $0 windows|web DEST PACKAGE..." >&2
    exit 2
fi
target=$1
dest=$(realpath -m "$2")
shift 2
source_dir=$(cd "$(dirname "$0")/.." && pwd)
prefix=$dest/prefix
jobs=${JOBS:-$(nproc)}
mkdir -p "$prefix/built" "$prefix/lib" "$prefix/include" "$prefix/share/cmake" "$dest/builds"
# Debian's emcc needs the node modules Debian installs (acorn and others).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
case $target in
    windows)
        configure=(cmake -DCMAKE_TOOLCHAIN_FILE="$source_dir/scripts/windows-toolchain.cmake")
        # The toolchain file's compiler, and its flags, for zlib.
        cc=(x86_64-w64-mingw32-gcc-posix -D_FILE_OFFSET_BITS=64) ar=x86_64-w64-mingw32-ar ;;
    web) configure=(emcmake cmake) cc=(emcc) ar=emar ;;
esac

# What each library is built on, and its own options.
declare -A built_on=([libpng1.6]=zlib)
declare -A options=(
    [libpng1.6]="-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF
        -DZLIB_LIBRARY=$prefix/lib/libz.a -DZLIB_INCLUDE_DIR=$prefix/include"
    [pugixml]="-DPUGIXML_BUILD_TESTS=OFF"
    [libsdl2]="-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF"
    [googletest]="-DBUILD_GMOCK=OFF"
)
# The header-only libraries: Debian's headers, and its CMake package, which
# finds them relative to where it lies.
declare -A headers=([cli11]="CLI11 CLI" [nlohmann-json3]="nlohmann_json nlohmann")

built=()
for package in "$@"; do
    [ -n "${headers[$package]:-}" ] || built+=("$package")
done

declare -A version folder
if [ ${#built[@]} -gt 0 ]; then
    if sources=$("$source_dir/scripts/debian-sources.sh" "$dest/sources" "${built[@]}" \
        2>"$dest/sources.log"); then
        while read -r package package_version package_folder; do
            version[$package]=$package_version
            folder[$package]=$package_folder
        done <<<"$sources"
    else
        for package in "${built[@]}"; do
            if [ ! -f "$prefix/built/$package" ]; then
                cat "$dest/sources.log" >&2
                echo "$0: no $package built for $target, and Debian's sources out of reach" >&2
                exit 1
            fi
        done
        echo "$0: Debian's sources out of reach ($dest/sources.log):" \
            "the libraries built for $target last time serve" >&2
        built=()
    fi
fi

# fail LOG: shows the end of a build's log and stops.
fail() {
    tail -n 40 "$1" >&2
    exit 1
}

# The folders of DEST mapped out of what is compiled (SDL2 keeps its sources'
# names for its assertions), so that a build in another folder gives the
# same bytes.
map=-ffile-prefix-map=$dest/=
export CFLAGS="${CFLAGS:+$CFLAGS }$map" CXXFLAGS="${CXXFLAGS:+$CXXFLAGS }$map"

declare -A stamp
for package in "${built[@]}"; do
    stamp[$package]="$package ${version[$package]}"
    if [ -n "${built_on[$package]:-}" ]; then
        base=${built_on[$package]}
        if [ -z "${stamp[$base]:-}" ]; then
            echo "$0: $package is built on $base: name $base before it" >&2
            exit 2
        fi
        stamp[$package]+=", ${stamp[$base]}"
    fi
    [ "$(cat "$prefix/built/$package" 2>/dev/null)" = "${stamp[$package]}" ] && continue
    echo "Building ${stamp[$package]} for $target" >&2
    work=$dest/builds/$package
    log=$work.log
    rm -rf "$work"
    mkdir -p "$work"
    if [ "$package" = zlib ]; then
        # zlib's CMake project wants the Windows resource file that Debian's
        # source leaves out (and renames a header of the source), its configure
        # knows no mingw-w64: its sources are compiled here, all the ones at
        # the top of its folder, into the library the finders look for, with
        # the zconf.h configure writes where unistd.h is, as on both targets.
        # They are compiled from a copy beside that zconf.h: the source's own
        # (without unistd.h) would be found first, next to zlib.h.
        cp "${folder[zlib]}"/*.[ch] "$work/"
        sed '/^#ifdef HAVE_UNISTD_H.* may be/s/def HAVE_UNISTD_H\(.*\) may be/ 1\1 was/' \
            "${folder[zlib]}/zconf.h.in" >"$work/zconf.h"
        rm -f "$prefix/lib/libz.a"
        (cd "$work" && printf '%s\n' ./*.c |
            xargs -P "$jobs" -I{} "${cc[@]}" -O2 "$map" -I. -c {} &&
            "$ar" rcs "$prefix/lib/libz.a" ./*.o) >"$log" 2>&1 || fail "$log"
        cp "$work/zconf.h" "$work/zlib.h" "$prefix/include/"
    else
        # shellcheck disable=SC2086  # the options are words
        "${configure[@]}" -S "${folder[$package]}" -B "$work" "${generator[@]}" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
            -DBUILD_SHARED_LIBS=OFF ${options[$package]:-} >"$log" 2>&1 || fail "$log"
        cmake --build "$work" -j "$jobs" >>"$log" 2>&1 && cmake --install "$work" >>"$log" 2>&1 || fail "$log"
    fi
    rm -rf "$work"
    echo "${stamp[$package]}" >"$prefix/built/$package"
done

for package in "$@"; do
    [ -n "${headers[$package]:-}" ] || continue
    read -r name folder_name <<<"${headers[$package]}"
    ln -sfn "/usr/include/$folder_name" "$prefix/include/$folder_name"
    rm -rf "$prefix/share/cmake/$name"
    cp -r "/usr/share/cmake/$name" "$prefix/share/cmake/$name"
done
echo "$prefix"
