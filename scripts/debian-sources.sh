#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages (bookworm main), for builds of
# libraries that Debian ships only for Linux (the Windows and browser builds).
# The machine's own apt set-up is left as it is: apt runs on a configuration,
# index and cache of its own under DEST/apt.
#
#   scripts/debian-sources.sh DEST SOURCE-PACKAGE...
#
# For each source package, prints one line "PACKAGE VERSION FOLDER" on
# standard output: FOLDER (DEST/PACKAGE-VERSION, the version without its epoch) holds the unpacked source with
# Debian's patches applied. A version already unpacked there is kept as it is,
# so a caller can build it once and rebuild only when the line changes. The
# index is brought up to date on every call (a few requests when nothing
# changed); apt's own messages go to standard error.
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 DEST SOURCE-PACKAGE..." >&2
    exit 2
fi
dest=$(realpath -m "$1")
shift
apt_dir=$dest/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"

cat >"$apt_dir/sources.list.d/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State "$apt_dir/state";
Dir::State::Lists "$apt_dir/state/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
EOF
export APT_CONFIG=$apt_dir/apt.conf

apt-get update -qq >&2

for package in "$@"; do
    version=$(apt-cache showsrc --only-source "$package" 2>/dev/null | sed -n 's/^Version: //p' | head -n1)
    if [ -z "$version" ]; then
        echo "$0: no source package $package in Debian bookworm main" >&2
        exit 1
    fi
    folder=$dest/$package-${version#*:}  # without the epoch, which tools take for a drive or a port
    if [ ! -f "$folder/.unpacked" ]; then
        download=$dest/download/$package-$version
        rm -rf "$download" "$folder"
        mkdir -p "$download"
        (cd "$download" && apt-get source -qq --download-only "$package=$version" >&2)
        dpkg-source --no-copy -x "$download"/*.dsc "$folder" >&2
        rm -rf "$download" "$dest/download"
        touch "$folder/.unpacked"
    fi
    echo "$package $version $folder"
done
