#!/usr/bin/env bash
# Builds the release of HEAD twice, each from a fresh clone in a folder of its
# own (the second deeper, later, in another time zone and umask), every
# library built anew in each, and wants the same bytes in every file
# (tests/release/compare.sh, with diffoscope on a difference). Then, on the
# first: SHA256SUMS verifies and the README's commands run on it
# (tests/release/readme_commands.sh), and the source tarball, unpacked where
# there is no git, builds with make build, and the README's make run starts
# the editor there (tests/release/make_run.sh). The README's make test is
# what CI runs.
#
#   scripts/release-check.sh
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$source_dir" rev-parse HEAD)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-release-check-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

build_release() {  # build_release FOLDER [ENV...]: make release in a fresh clone in FOLDER
    local folder=$1
    shift
    git clone --quiet "$source_dir" "$folder"
    git -C "$folder" checkout --quiet --detach "$commit"
    echo "make release in $folder" >&2
    (cd "$folder" && env "$@" make release) >"$folder.log" 2>&1 || { tail -n 40 "$folder.log" >&2; exit 1; }
}
build_release "$scratch/one/pavonel"
(umask 002 && build_release "$scratch/two/somewhere/else/pavonel" TZ=Pacific/Kiritimati LC_ALL=C)
"$source_dir/tests/release/compare.sh" "$scratch/one/pavonel/release" "$scratch/two/somewhere/else/pavonel/release"

(cd "$scratch/one/pavonel/release" && sha256sum --quiet -c SHA256SUMS)
"$source_dir/tests/release/readme_commands.sh" "$scratch/one/pavonel/release" "$source_dir"

mkdir "$scratch/tarball"
tar -xzf "$scratch"/one/pavonel/release/pavonel-*.tar.gz -C "$scratch/tarball"
tree=$(echo "$scratch"/tarball/pavonel-*)
echo "make build in the unpacked source tarball" >&2
(cd "$tree" && GIT_CEILING_DIRECTORIES=$scratch make build) >"$scratch/tarball.log" 2>&1 ||
    { tail -n 40 "$scratch/tarball.log" >&2; exit 1; }
"$tree/build/pavmap/pavmap" --version
"$source_dir/tests/release/make_run.sh" "$tree"
echo "the release of ${commit:0:7} is reproducible, verifies, installs and builds from its tarball"
