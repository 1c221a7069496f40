#!/usr/bin/env bash
# Builds the programs for 64-bit Windows with Debian's mingw-w64 into BUILD-DIR
# (default build-windows): pavonel.exe, pavconv.exe, pavmap.exe,
# pavonel-headless.exe, the seam's own test, and the download
# pavonel-windows-x86_64.zip.
#
#   scripts/windows.sh [BUILD-DIR]
#
# The libraries Debian ships only for Linux (zlib, libpng, pugixml, SDL2,
# GoogleTest, and the header-only CLI11 and JSON) are built from Debian's own
# source packages (scripts/debian-sources.sh), static, into BUILD-DIR/libs:
# once, and again only when a package's version changes.
set -euo pipefail
build=$(realpath -m "${1:-build-windows}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$source_dir/scripts/windows-toolchain.cmake
libs=$build/libs
jobs=$(nproc)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
mkdir -p "$libs"

# build_library PACKAGE FOLDER VERSION [CMAKE-ARGS...]: builds and installs the
# CMake project in FOLDER unless this version is installed already. With
# TARGET set, builds that target alone and leaves the installing to INSTALL, a
# command run in the build folder.
build_library() {
    local package=$1 folder=$2 version=$3
    shift 3
    local stamp=$libs/.built-$package
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && return 0
    echo "Building $package $version for Windows" >&2
    local work=$build/library-builds/$package
    rm -rf "$work"
    mkdir -p "$work"
    cmake -S "$folder" -B "$work" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$libs" -DCMAKE_FIND_ROOT_PATH="$libs" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$work.log" 2>&1 ||
        { tail -n 30 "$work.log" >&2; exit 1; }
    if [ -n "${TARGET:-}" ]; then
        cmake --build "$work" -j "$jobs" --target "$TARGET" >>"$work.log" 2>&1 &&
            (cd "$work" && eval "$INSTALL") >>"$work.log" 2>&1 ||
            { tail -n 30 "$work.log" >&2; exit 1; }
    else
        cmake --build "$work" -j "$jobs" >>"$work.log" 2>&1 &&
            cmake --install "$work" >>"$work.log" 2>&1 ||
            { tail -n 30 "$work.log" >&2; exit 1; }
    fi
    rm -rf "$work"
    echo "$version" >"$stamp"
}

# apt's and dpkg-source's messages are kept in a log, shown on a failure.
"$source_dir/scripts/debian-sources.sh" "$build/sources" \
    zlib libpng1.6 pugixml libsdl2 googletest cli11 nlohmann-json3 \
    >"$build/sources.list" 2>"$build/sources.log" || { cat "$build/sources.log" >&2; exit 1; }
declare -A folder version
while read -r package v f; do
    version[$package]=$v
    folder[$package]=$f
done <"$build/sources.list"

# zlib's project would make a DLL too, with a resource file Debian's source
# leaves out: the static library alone, under the name the finders look for.
mkdir -p "$libs/lib" "$libs/include"
TARGET=zlibstatic INSTALL="cp libzlibstatic.a '$libs/lib/libz.a' && cp zconf.h '${folder[zlib]}/zlib.h' '$libs/include/'" \
    build_library zlib "${folder[zlib]}" "${version[zlib]}"
build_library libpng1.6 "${folder[libpng1.6]}" "${version[libpng1.6]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$libs" -DZLIB_LIBRARY="$libs/lib/libz.a" -DZLIB_INCLUDE_DIR="$libs/include"
build_library pugixml "${folder[pugixml]}" "${version[pugixml]}"
build_library libsdl2 "${folder[libsdl2]}" "${version[libsdl2]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_library googletest "${folder[googletest]}" "${version[googletest]}" -DBUILD_GMOCK=OFF
build_library cli11 "${folder[cli11]}" "${version[cli11]}" \
    -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
build_library nlohmann-json3 "${folder[nlohmann-json3]}" "${version[nlohmann-json3]}" \
    -DJSON_BuildTests=OFF

programs=$build/programs
[ -f "$programs/CMakeCache.txt" ] ||
    cmake -S "$source_dir" -B "$programs" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_FIND_ROOT_PATH="$libs" >/dev/null
cmake --build "$programs" -j "$jobs"

# Only the DLLs every Windows has may be imported: everything else is linked in.
system_dlls='^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
exes=(editor/app/pavonel.exe converter/pavconv.exe pavmap/pavmap.exe editor/app/pavonel-headless.exe)
for exe in "${exes[@]}"; do
    others=$(x86_64-w64-mingw32-objdump -p "$programs/$exe" | sed -n 's/^\s*DLL Name: //p' |
        tr '[:upper:]' '[:lower:]' | grep -Ev "$system_dlls" || true)
    if [ -n "$others" ]; then
        echo "$exe imports DLLs that Windows does not have: $others" >&2
        exit 1
    fi
    # The editor is a window program (no console window opens beside it), the
    # others console programs.
    want="Windows CUI"
    [ "$exe" = editor/app/pavonel.exe ] && want="Windows GUI"
    subsystem=$(x86_64-w64-mingw32-objdump -p "$programs/$exe" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
    if [ "$subsystem" != "$want" ]; then
        echo "$exe is built as a ${subsystem:-unknown} program, not as a $want one" >&2
        exit 1
    fi
done

# The download: the programs without their debugging information, the demo
# files, the licence and a README, in one folder, lines ended the Windows way.
name=pavonel-windows-x86_64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage"
for exe in "${exes[@]}"; do x86_64-w64-mingw32-strip -o "$stage/$(basename "$exe")" "$programs/$exe"; done
cp "$source_dir"/samples/demo.til "$source_dir"/samples/demo.wld "$source_dir"/samples/demo.spr "$stage/"
sed 's/$/\r/' "$source_dir/LICENSE" >"$stage/LICENSE.txt"
sed 's/$/\r/' "$source_dir/scripts/windows-readme.txt" >"$stage/README.txt"
(cd "$build" && zip -q -X -r "$name.zip" "$name")
rm -rf "$stage"
echo "$build/$name.zip"
