#!/usr/bin/env bash
# The Debian package of a release (scripts/release.sh builds it with make deb
# in a fresh clone, and fails where make deb leaves anything in the tree).
# Checked:
# - lintian finds no error and no warning in the .deb;
# - its pavmap --version gives the package's version;
# - the package's files (dpkg -x) are the paths of layout.txt, as an
#   installation of BUILD-DIR gives them, with the man pages compressed, plus
#   the package's copyright and changelog; every file but the programs is the
#   installation's, byte for byte;
# - where it can be done safely (as root, with no package pavonel and no
#   pavmap on the machine): dpkg -i, pavmap --version from PATH gives the
#   package's version, dpkg -r leaves none of the package's files behind.
#
#   package_test.sh DEB BUILD-DIR
set -euo pipefail
deb=$(realpath "$1")
build=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/../install/install_lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-package-XXXXXX")
# What the tools leave in a temporary folder (lintian's caches) goes with it.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
installed_by_us=
cleanup() {
    if [ -n "$installed_by_us" ]; then dpkg -r pavonel >/dev/null 2>&1 || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
version=$(dpkg-deb -f "$deb" Version)

lintian --fail-on error,warning "$deb" || fail "lintian: errors or warnings in the package"

# The package's files beside an installation of BUILD-DIR, the normal build
# of the tree (so a change not committed yet shows here as a difference).
dpkg -x "$deb" "$scratch/package"
install_tree "$build" "$scratch/installed"
expected=$( (cat "$here/../install/layout.txt"; printf '%s\n' usr/share/doc/pavonel/changelog.gz \
    usr/share/doc/pavonel/copyright) | LC_ALL=C sort)
got=$(layout "$scratch/package" | sed 's|^\(usr/share/man/man1/.*\.1\)\.gz$|\1|')
[ "$got" = "$expected" ] || fail "the package's files differ from the installation's:
$(diff <(echo "$expected") <(echo "$got") || true)"
while read -r path; do
    case $path in
        usr/bin/* | usr/share/doc/*) continue ;;
        usr/share/man/*) zcat "$scratch/package/$path.gz" >"$scratch/page" ;;
        *) cp -P "$scratch/package/$path" "$scratch/page" ;;
    esac
    if [ -L "$scratch/installed/$path" ]; then
        [ "$(readlink "$scratch/page")" = "$(readlink "$scratch/installed/$path")" ] ||
            fail "the package's link $path differs from the installation's"
    else
        cmp -s "$scratch/page" "$scratch/installed/$path" || fail "the package's $path differs from the installation's"
    fi
    rm -f "$scratch/page"
done <"$here/../install/layout.txt"

# The programs carry the version the package is given (debian/changelog and
# the build's project() must agree).
said=$("$scratch/package/usr/bin/pavmap" --version)
[ "$said" = "pavmap $version" ] || fail "the package is $version, but its pavmap --version says '$said'"

# Installing and removing it on this machine.
if [ "$(id -u)" -ne 0 ]; then
    echo "note: not root, so the package is not installed here"
elif dpkg-query -W -f='${db:Status-Abbrev}' pavonel 2>/dev/null | grep -q '^.i'; then
    echo "note: a package pavonel is installed already; this one is not installed over it"
elif command -v pavmap >/dev/null; then
    echo "note: a pavmap is on PATH already ($(command -v pavmap)); the package is not installed here"
else
    installed_by_us=1
    dpkg -i "$deb" >/dev/null || fail "dpkg -i of the package failed"
    said=$(pavmap --version) || fail "pavmap --version from PATH failed"
    [ "$said" = "pavmap $version" ] || fail "pavmap --version says '$said', not 'pavmap $version'"
    dpkg-query -L pavonel >"$scratch/files"
    dpkg -r pavonel >/dev/null || fail "dpkg -r of the package failed"
    installed_by_us=
    if dpkg-query -W -f='${db:Status-Abbrev}' pavonel 2>/dev/null | grep -qv '^un'; then
        fail "after dpkg -r the package is still known as $(dpkg-query -W -f='${db:Status-Abbrev}' pavonel)"
    fi
    while read -r path; do
        [ -d "$path" ] || [ ! -e "$path" ] || fail "dpkg -r left $path behind"
    done <"$scratch/files"
    ! command -v pavmap >/dev/null || fail "after dpkg -r a pavmap is still on PATH"
    echo "installed, ran pavmap --version ($said) and removed it"
fi
echo "the package is as expected"
