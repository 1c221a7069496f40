#!/usr/bin/env bash
# The menu entry's command, from an installation in a scratch folder
# (DESTDIR), for a user whose home is a scratch folder too:
# - with a documents folder, the first start makes Pavonel in it with copies
#   of the demo files and starts the editor there: under a real window, Load
#   WLD of demo.wld shows the demo world as pavonel-headless shows it, and
#   Quit ends it with status 0;
# - without one, or with one that is set but not there, the folder is made
#   in the home folder; a later start keeps what the user changed there;
# - without a home folder, it refuses with a message.
# Without a display the editor itself ends at once with status 1, which is
# enough for the starts that need no window.
#
#   desktop_entry.sh BUILD-DIR SOURCE-DIR
here=$(dirname "$(realpath "$0")")
. "$here/../window/window_lib.sh"
. "$here/install_lib.sh"
build=$(realpath "$1")

make_work
install_tree "$build" "$WORK/root"
usr=$ROOT/usr
command=$ROOT$(sed -n 's/^Exec=//p' "$usr/share/applications/org.example.pavonel.desktop")
samples=$usr/share/pavonel/samples

# same_demo_files FOLDER WHAT: FOLDER holds exactly copies of the demo files.
same_demo_files() {
    [ "$(ls "$1")" = "$(ls "$samples")" ] || fail "$2: the folder holds $(ls "$1" | paste -sd' ')"
    for file in "$samples"/*; do
        cmp -s "$file" "$1/$(basename "$file")" || fail "$2: $(basename "$file") is not the demo file"
    done
}

# Without a documents folder (no user-dirs.dirs: xdg-user-dir answers the
# home folder), and without a display.
home=$WORK/plain-home
mkdir "$home"
status=0
(cd / && timeout -s KILL 20 env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" "$command") \
    >/dev/null 2>"$WORK/plain.err" || status=$?
[ "$status" = 1 ] || fail "without a display the launcher ends with $status, not 1"
same_demo_files "$home/Pavonel" "the first start without a documents folder"
echo "changed by the user" >"$home/Pavonel/demo.wld"
rm "$home/Pavonel/demo.spr"
(cd / && timeout -s KILL 20 env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" "$command") >/dev/null 2>&1 || true
[ "$(cat "$home/Pavonel/demo.wld")" = "changed by the user" ] || fail "a later start replaced the user's demo.wld"
[ ! -e "$home/Pavonel/demo.spr" ] || fail "a later start put back the demo.spr the user removed"
[ "$(ls -A "$home")" = Pavonel ] || fail "the home folder holds $(ls -A "$home" | paste -sd' '), not only Pavonel"

# A documents folder that is set but not there is not made: the home folder
# serves.
home=$WORK/unmade-home
mkdir -p "$home/.config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Papers"' >"$home/.config/user-dirs.dirs"
(cd / && timeout -s KILL 20 env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" "$command") >/dev/null 2>&1 || true
same_demo_files "$home/Pavonel" "the first start with a documents folder that is not there"
[ ! -e "$home/Papers" ] || fail "the launcher made the documents folder that was not there"

# Without a home folder.
status=0
message=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY HOME= "$command" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "without a home folder the launcher ends with $status, not 1"
[[ $message == "pavonel: no home folder"* ]] || fail "without a home folder the launcher says '$message'"

# With a documents folder, under a real window.
home=$WORK/home
mkdir -p "$home/.config" "$home/My Documents"
echo 'XDG_DOCUMENTS_DIR="$HOME/My Documents"' >"$home/.config/user-dirs.dirs"
folder="$home/My Documents/Pavonel"

# What pavonel-headless shows after the same steps, on the same files.
mkdir "$WORK/headless"
cp "$samples"/* "$WORK/headless/"
(cd "$WORK/headless" && "$usr/bin/pavonel-headless" >/dev/null) <<'END' || fail "pavonel-headless on the steps"
key 13
click 260 140
type demo.wld
enter
shot expected.png
click 260 192
END
convert "$WORK/headless/expected.png" -depth 8 ppm:"$WORK/expected.ppm"

cd /
HOME=$home XDG_CONFIG_HOME=$home/.config start_in_window "$command"
same_demo_files "$folder" "the first start with a documents folder"
[ "$(ls -A "$home")" = "$(printf '.config\nMy Documents')" ] ||
    fail "the home folder holds $(ls -A "$home" | paste -sd' ')"
geometry
dismiss_banner
load_demo_world
shot
# Points of the view and of the tile panel, against the headless picture.
expected_pixel() {  # expected_pixel X Y: "R G B" of the headless picture
    od -An -tu1 -j $(($(head -n 3 "$WORK/expected.ppm" | wc -c) + ($2 * 320 + $1) * 3)) -N 3 \
        "$WORK/expected.ppm" | awk '{ print $1, $2, $3 }'
}
for point in "8 8" "100 60" "200 150" "40 180" "250 10" "120 100"; do
    # shellcheck disable=SC2086
    expect $point "$(expected_pixel $point)" "the demo world as pavonel-headless shows it"
done
click 260 192
wait_exit
[ "$STATUS" = 0 ] || fail "Quit ends the editor with status $STATUS"
echo "the menu entry starts the editor in the user's Pavonel folder"
