#!/usr/bin/env bash
# Builds the release of the committed HEAD into OUT-DIR (default release):
#   pavonel-VERSION.tar.gz               the source as committed (git archive)
#   pavonel_VERSION_ARCH.deb             the Debian package (make deb)
#   pavonel-VERSION-windows-x86_64.zip   the Windows programs (make windows)
#   pavonel-VERSION-windows-x86_64.msi   their installer (make windows)
#   pavonel-VERSION-web.zip              the page, for any folder of any static server
#   RELEASE-NOTES.md                     NEWS.md's newest entry
#   SHA256SUMS                           the others' checksums
# Everything is built from a fresh clone of HEAD in WORK-DIR (default
# build-release), with SOURCE_DATE_EPOCH the commit's time, so that the same
# commit gives the same bytes in any folder at any time. The libraries the page
# and the Windows programs are built with stay in WORK-DIR between releases;
# with LIBRARIES_FROM=BUILD, those of BUILD-web/ and BUILD-windows/ are taken
# in their place when WORK-DIR has none yet.
#
#   scripts/release.sh [OUT-DIR] [WORK-DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-release}")
work=$(realpath -m "${2:-build-release}")

commit=$(git -C "$source_dir" rev-parse HEAD)
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
    echo "release: note: the tree has changes not committed; the release is of $commit without them" >&2
fi
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct "$commit")
export TZ=UTC LC_ALL=C.UTF-8
umask 022

# The fresh clone, and the version and notes as committed.
src=$work/pavonel
rm -rf "$src" "$work"/pavonel_* "$out"
mkdir -p "$work" "$out"
git clone --quiet --no-checkout "$source_dir" "$src"
git -C "$src" checkout --quiet --detach "$commit"
version=$(sed -n 's/^project(Pavonel VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt's project()" >&2; exit 1; }
notes_version=$(sed -n 's/^## \([^ ]*\).*/\1/p' "$src/NEWS.md" | head -n 1)
if [ "$notes_version" != "$version" ]; then
    echo "release: NEWS.md's newest entry is ${notes_version:-missing}, the project is $version:" \
        "give the release its notes there" >&2
    exit 1
fi

# The page's and the Windows builds keep only their libraries.
for kind in web windows; do
    mkdir -p "$work/$kind"
    find "$work/$kind" -mindepth 1 -maxdepth 1 ! -name libraries -exec rm -rf {} +
    from=${LIBRARIES_FROM:+$LIBRARIES_FROM-$kind/libraries}
    if [ ! -d "$work/$kind/libraries" ] && [ -n "$from" ] && [ -d "$from" ]; then
        cp -a "$from" "$work/$kind/libraries"
    fi
done

echo "release $version of $commit into $out" >&2
git -C "$src" archive --format=tar --prefix="pavonel-$version/" "$commit" | gzip -9n >"$out/pavonel-$version.tar.gz"

echo "building the Debian package" >&2
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$(nproc)" make deb) >"$work/deb.log" 2>&1 ||
    { tail -n 40 "$work/deb.log" >&2; exit 1; }
left=$(git -C "$src" status --porcelain --ignored)
[ -z "$left" ] || { echo "release: make deb left files in the tree:" >&2; echo "$left" >&2; exit 1; }
mv "$work/pavonel_${version}_$(dpkg --print-architecture).deb" "$out/"

echo "building the page" >&2
"$src/scripts/web.sh" "$work/web" >"$work/web.log" 2>&1 || { tail -n 40 "$work/web.log" >&2; exit 1; }
mapfile -t page <"$work/web/page-files.txt"
"$src/scripts/pack-zip.sh" "$out/pavonel-$version-web.zip" "$work/web" "${page[@]}"

echo "building the Windows programs" >&2
"$src/scripts/windows.sh" "$work/windows" >"$work/windows.log" 2>&1 ||
    { tail -n 40 "$work/windows.log" >&2; exit 1; }
for kind in zip msi; do
    mv "$work/windows/pavonel-windows-x86_64.$kind" "$out/pavonel-$version-windows-x86_64.$kind"
done

awk '/^## /{ if (n++) exit; sub(/^## /, "# Pavonel "); print; next } n' "$src/NEWS.md" >"$out/RELEASE-NOTES.md"
(cd "$out" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort | xargs sha256sum >SHA256SUMS)
ls -l "$out" >&2
