#!/usr/bin/env bash
# Packs ENTRY... (files or folders, relative to DIR) into ZIP so that the same
# files give the same bytes wherever and whenever they are packed: entries in
# sorted order, every time SOURCE_DATE_EPOCH (the commit's time in a release;
# now, without it), modes 644 and 755 whatever the umask, no owners or other
# extra fields.
#
#   scripts/pack-zip.sh ZIP DIR ENTRY...
set -euo pipefail
zip=$(realpath -m "$1")
dir=$2
shift 2
stage=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-zip-XXXXXX")
trap 'rm -rf "$stage"' EXIT
(cd "$dir" && cp -r --parents -- "$@" "$stage/")
chmod -R u=rwX,go=rX "$stage"
find "$stage" -mindepth 1 -exec touch -h -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" {} +
rm -f "$zip"
# zip keeps times as the local time: UTC, so that the time zone changes nothing.
(cd "$stage" && find "$@" | LC_ALL=C sort | TZ=UTC zip -q -X -D -@ "$zip")
