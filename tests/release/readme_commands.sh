#!/usr/bin/env bash
# The README's commands, as written, on a release: each ```sh block of
# "Getting it" runs in a folder holding the release's files (checking them,
# installing the package, unpacking the page), the menu entry of the
# installed package starts the editor under a real window for a new user,
# whose first start makes the Pavonel folder, and the block of "First steps"
# runs there. The package is removed after. Installing needs root, and no
# package pavonel or pavmap already on the machine; otherwise the test says
# so and runs only what needs no installing. As root without sudo, `sudo` runs
# its command as it is.
#
#   readme_commands.sh RELEASE-DIR SOURCE-DIR
set -euo pipefail
release=$(realpath "$1")
source_dir=$(realpath "$2")
. "$source_dir/tests/window/window_lib.sh"

make_work
installed_by_us=
finish() {
    if [ -n "$installed_by_us" ]; then dpkg -r pavonel >/dev/null 2>&1 || true; fi
    cleanup
}
trap finish EXIT

# blocks SECTION: the lines of the README's ```sh blocks under "## SECTION".
blocks() {
    awk -v section="## $1" '/^## / { inside = ($0 == section) } /^```/ { code = inside && $0 == "```sh" && !code; next } code' \
        "$source_dir/README.md"
}
run_block() {  # run_block SECTION FOLDER
    local lines
    lines=$(blocks "$1")
    [ -n "$lines" ] || fail "the README has no commands under '$1'"
    (cd "$2" && bash -euo pipefail -c "$lines") >"$WORK/block.log" 2>&1 ||
        { cat "$WORK/block.log" >&2; fail "the README's commands under '$1' failed"; }
}
if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null; then
    sudo() { "$@"; }
    export -f sudo
fi

files=$WORK/downloads
cp -r "$release" "$files"
can_install=1
if [ "$(id -u)" -ne 0 ]; then
    echo "note: not root, so the package is not installed here"
    can_install=
elif dpkg-query -W -f='${db:Status-Abbrev}' pavonel 2>/dev/null | grep -q '^.i' || command -v pavmap >/dev/null; then
    echo "note: a pavonel or a pavmap is installed already; the package is not installed over it"
    can_install=
fi
if [ -n "$can_install" ]; then
    installed_by_us=1
    DEBIAN_FRONTEND=noninteractive run_block "Getting it" "$files"
else
    # The same commands with the installing left out.
    lines=$(blocks "Getting it" | grep -v 'apt install')
    (cd "$files" && bash -euo pipefail -c "$lines") || fail "the README's commands under 'Getting it' failed"
fi
[ -f "$files/site/games/pavonel/index.html" ] || fail "the web zip unpacked gives no index.html"
[ -n "$can_install" ] || exit 0

# The menu entry, for a user with a documents folder.
home=$WORK/home
mkdir -p "$home/.config" "$home/Documents"
echo 'XDG_DOCUMENTS_DIR="$HOME/Documents"' >"$home/.config/user-dirs.dirs"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/org.example.pavonel.desktop)
cd /
HOME=$home XDG_CONFIG_HOME=$home/.config start_in_window "$command"
geometry
dismiss_banner
click 260 192
wait_exit
[ "$STATUS" = 0 ] || fail "Quit ends the editor started from the menu with status $STATUS"
folder=$home/Documents/Pavonel
[ -f "$folder/demo.wld" ] && [ -f "$folder/demo.til" ] || fail "the first start made no Pavonel folder with the demo files"

run_block "First steps" "$folder"
for made in demo.png demo.tmx demo-tiles.png; do
    [ -s "$folder/$made" ] || fail "the README's pavmap commands made no $made"
done
dpkg -r pavonel >/dev/null || fail "dpkg -r of the package failed"
installed_by_us=
echo "the README's commands ran on the release: checked, installed, started from the menu, pavmap in the Pavonel folder"
