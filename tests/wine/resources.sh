#!/usr/bin/env bash
# The Windows programs' resources, read with icoutils' wrestool: each .exe
# holds the icon, the version information and the application manifest;
#   - the icon's pictures are the desktop's, pixel for pixel, at every size
#     (the checked-in dist/icons/hicolor/, which the page's share);
#   - the version information gives the version the Linux build's pavmap
#     prints, the product's name and the program's own file name;
#   - the manifest parses, and asks for per-monitor DPI awareness (v2, with
#     the system-wide fallback), UTF-8 as the code page, long paths, and
#     names Windows 10 and 11.
#
#   tests/wine/resources.sh WINDOWS-PROGRAMS-DIR LINUX-BUILD-DIR
set -euo pipefail
windows=$(realpath "$1")
linux=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-resources-XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$("$linux/pavmap/pavmap" --version | sed -n 's/^pavmap //p')
status=0
fail() {
    echo "$exe: $*" >&2
    status=1
}

# The value of one text of the version information, read into $texts.
value() { grep -A1 -x "$1" <<<"$texts" | sed -n 2p; }
# The text of one element of the manifest, whatever its namespace.
manifest_text() { xmllint --xpath "string(//*[local-name()='$1'])" "$work/manifest.xml"; }

for exe in editor/app/pavonel.exe editor/app/pavonel-headless.exe converter/pavconv.exe pavmap/pavmap.exe; do
    program=$windows/$exe
    name=$(basename "$exe")
    types=$(wrestool -l "$program" | sed -n 's/^--type=\([0-9]*\) .*/\1/p' | sort -un | tr '\n' ' ')
    # 3 an icon's picture, 14 the icon, 16 the version, 24 the manifest.
    [ "$types" = "3 14 16 24 " ] || fail "resources of the types $types, not 3 14 16 24"

    rm -rf "$work/icon" && mkdir "$work/icon"
    wrestool -x --type=14 "$program" >"$work/icon.ico"
    icotool -x -o "$work/icon" "$work/icon.ico"
    for size in 16 32 48 64 128 256; do
        picture=$(find "$work/icon" -name "*_${size}x${size}x*.png")
        [ -n "$picture" ] || { fail "no icon of $size x $size"; continue; }
        differing=$(compare -metric AE "$picture" \
            "$source_dir/dist/icons/hicolor/${size}x${size}/apps/pavonel.png" null: 2>&1) || true
        [ "$differing" = 0 ] || fail "its $size x $size icon differs from the desktop's in $differing pixels"
    done

    # The version's texts, in UTF-16, each name followed by its value; the
    # words of the headers between them end up as lines of their own, or as
    # none.
    texts=$(wrestool -x --raw --type=16 "$program" | iconv -c -f UTF-16LE -t UTF-8 |
        tr -cs '[:print:]' '\n')
    [ "$(value ProductVersion)" = "$version" ] || fail "product version '$(value ProductVersion)', not $version"
    [ "$(value FileVersion)" = "$version" ] || fail "file version '$(value FileVersion)', not $version"
    [ "$(value ProductName)" = Pavonel ] || fail "product name '$(value ProductName)'"
    [ "$(value OriginalFilename)" = "$name" ] || fail "file name '$(value OriginalFilename)'"
    grep -q "^Copyright (c) .* Pavonel developers$" <<<"$(value LegalCopyright)" ||
        fail "copyright '$(value LegalCopyright)'"

    wrestool -x --raw --type=24 "$program" >"$work/manifest.xml"
    if ! xmllint --noout "$work/manifest.xml"; then
        fail "its manifest does not parse"
        continue
    fi
    [ "$(manifest_text dpiAwareness)" = PerMonitorV2 ] || fail "DPI awareness '$(manifest_text dpiAwareness)'"
    [ "$(manifest_text dpiAware)" = true ] || fail "no system-wide DPI awareness to fall back on"
    [ "$(manifest_text activeCodePage)" = UTF-8 ] || fail "code page '$(manifest_text activeCodePage)'"
    [ "$(manifest_text longPathAware)" = true ] || fail "not aware of long paths"
    xmllint --xpath "//*[local-name()='supportedOS'][@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']" \
        "$work/manifest.xml" >/dev/null 2>&1 || fail "Windows 10 and 11 not named"
done
exit $status
