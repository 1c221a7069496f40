#!/usr/bin/env bash
# Builds the programs for 64-bit Windows with Debian's mingw-w64 into BUILD-DIR
# (default build-windows): pavonel.exe, pavconv.exe, pavmap.exe,
# pavonel-headless.exe, the seam's own test, and the downloads
# pavonel-windows-x86_64.zip and the installer pavonel-windows-x86_64.msi
# (built with msitools' wixl).
#
#   scripts/windows.sh [BUILD-DIR]
#
# The libraries Debian ships only for Linux (zlib, libpng, pugixml, SDL2 and
# GoogleTest; CLI11's and JSON's headers are Debian's own) come from
# scripts/foreign-libraries.sh, into BUILD-DIR/libraries.
set -euo pipefail
build=$(realpath -m "${1:-build-windows}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$source_dir/scripts/windows-toolchain.cmake
jobs=$(nproc)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
libs=$("$source_dir/scripts/foreign-libraries.sh" windows "$build/libraries" \
    zlib libpng1.6 pugixml libsdl2 googletest cli11 nlohmann-json3)

programs=$build/programs
[ -f "$programs/CMakeCache.txt" ] ||
    cmake -S "$source_dir" -B "$programs" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_FIND_ROOT_PATH="$libs" >/dev/null
cmake --build "$programs" -j "$jobs"

# Only the DLLs every Windows has may be imported: everything else is linked in.
system_dlls='^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$'
exes=(editor/app/pavonel.exe converter/pavconv.exe pavmap/pavmap.exe editor/app/pavonel-headless.exe)
launcher=dist/windows/pavonel-start.exe
for exe in "${exes[@]}" "$launcher"; do
    others=$(x86_64-w64-mingw32-objdump -p "$programs/$exe" | sed -n 's/^\s*DLL Name: //p' |
        tr '[:upper:]' '[:lower:]' | grep -Ev "$system_dlls" || true)
    if [ -n "$others" ]; then
        echo "$exe imports DLLs that Windows does not have: $others" >&2
        exit 1
    fi
    # The editor is a window program (no console window opens beside it), the
    # others console programs.
    want="Windows CUI"
    [ "$exe" = editor/app/pavonel.exe ] || [ "$exe" = "$launcher" ] && want="Windows GUI"
    subsystem=$(x86_64-w64-mingw32-objdump -p "$programs/$exe" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
    if [ "$subsystem" != "$want" ]; then
        echo "$exe is built as a ${subsystem:-unknown} program, not as a $want one" >&2
        exit 1
    fi
done

# The download: what the build installs (dist/windows), the programs without
# their debugging information, in one folder.
name=pavonel-windows-x86_64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
cmake --install "$programs" --strip --prefix "$stage" >/dev/null
"$source_dir/scripts/pack-zip.sh" "$build/$name.zip" "$build" "$name"
# The installer: the same tree, with the Start menu's launcher and the icon
# its component adds, from the WiX source with the project's version. wixl
# stamps the files and the package with the time it runs, and gives the
# package a random code: the time is SOURCE_DATE_EPOCH's (faketime, in UTC),
# and the code is made of what the package is made of, so that the same
# files give the same installer.
cmake --install "$programs" --strip --prefix "$stage" --component installer >/dev/null
msi=$build/$name.msi
wxs=$programs/dist/windows/pavonel.wxs
epoch=${SOURCE_DATE_EPOCH:-$(date +%s)}
find "$stage" -exec touch -h -d "@$epoch" {} +
rm -f "$msi"
(cd "$stage" && TZ=UTC faketime -f "@$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')" \
    wixl -a x64 -D Stage=. -o "$msi" "$wxs")
code=$({ cat "$wxs"; cd "$stage" && find . -type f | LC_ALL=C sort | xargs sha1sum; } | sha1sum |
    sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/{\1-\2-\3-\4-\5}/' | tr a-f A-F)
msibuild "$msi" -s "$(msiinfo suminfo "$msi" | sed -n 's/^Subject: //p')" "Pavonel developers" "x64;1033" "$code"
rm -rf "$stage"
echo "$build/$name.zip"
echo "$build/$name.msi"
