#!/usr/bin/env bash
# The Windows build's programs under Wine, against the Linux build's:
#   - each program's resources: the desktop's icon, the version, the
#     manifest (resources.sh);
#   - the file-system seam's own test (test_file_system.exe);
#   - pavconv.exe and pavmap.exe on the converter's and pavmap's tables of
#     cases (the Linux test programs, running the .exe in place of their own
#     program; cases that need a FIFO, a device or a file-size limit are
#     POSIX's own and skipped), and on maps that share a sheet imported at
#     once, as one call a map imports them;
#   - pavonel-headless.exe on the scenario scripts: every dump, shot and file
#     it writes, and its status, the same as the Linux build's;
#   - pavmap.exe on a world named with '\', whose tile set is found beside it,
#     twice, the second time replacing the first picture;
#   - pavmap.exe on a world named in letters of no ANSI code page and on one
#     at a path over 300 characters, as the Linux build's pavmap; names
#     Windows reserves refused by pavmap.exe and pavconv.exe, nothing written;
#   - pavmap.exe on a map naming its tile set with a drive or a device: a
#     warning, the tile set beside the world; and naming it as its world in
#     other letters: refused;
#   - pavonel.exe in a window, driven with xdotool through load, paint, save
#     and quit, and closed by the display with a modified world, by the
#     real-window tests; and its window after each of the same steps the same,
#     pixel for pixel, as the Linux build's (same_window.sh), and at 144 dpi
#     in real pixels, full screen exactly the screen (high_dpi.sh);
#   - the installer, installed, started from its Start menu entry and
#     removed (installer.sh).
# Wine's prefix is made once, in the run's own folder, with one Wine server
# kept for the whole run; the folder, the server and its processes, and the X
# server go when it ends.
#
#   tests/wine/under_wine.sh WINDOWS-PROGRAMS-DIR LINUX-BUILD-DIR
set -euo pipefail
windows=$(realpath "$1")
linux=$(realpath "$2")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
. "$source_dir/tests/window/xvfb.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-wine-XXXXXX")
# Wine keeps to the scratch folder: its prefix, and a home of its own for what
# it links or makes there; no Mono or Gecko to install, no menu entries made.
# Of Wine's own messages only its errors are shown: a program that Wine could
# not start then says why in place of an empty standard error.
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all,err+all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share \
    XDG_CACHE_HOME=$scratch/home/.cache
# The server's socket folder too, which it makes under TMPDIR.
export TMPDIR=$scratch/tmp
mkdir -p "$HOME" "$TMPDIR"
cleanup() {
    wineserver -k 2>/dev/null || true
    xvfb_stop
    rm -rf "$scratch"
}
trap cleanup EXIT

status=0
check() {  # check WHAT COMMAND...: runs the command, says how it went
    local what=$1
    shift
    if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; status=1; fi
}

# Wine takes the screen's size from the server its desktop started on, here:
# the window tests' own servers are given the same size, large enough for the
# window at 144 dpi.
export SCREEN_SIZE=1920x1200
xvfb_start "$SCREEN_SIZE"
# A server that stays for the whole run: each program then starts at once, and
# no server started by a program keeps its output open after it ends.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

bin=$scratch/bin
mkdir -p "$bin"
cp "$windows/editor/app/pavonel.exe" "$windows/editor/app/pavonel-headless.exe" \
    "$windows/converter/pavconv.exe" "$windows/pavmap/pavmap.exe" "$bin/"
samples=$source_dir/samples

check "resources: icon, version and manifest" "$source_dir/tests/wine/resources.sh" "$windows" "$linux"

seam() { (cd "$windows/tests/formats" && wine test_file_system.exe --gtest_brief=1 </dev/null); }
check seam seam

tables() {
    PAVONEL_WINE_PROGRAMS=$bin "$linux/tests/converter/test_converter" --gtest_brief=1 \
        --gtest_filter='Cases/Pavconv.*' &&
        PAVONEL_WINE_PROGRAMS=$bin "$linux/tests/pavmap/test_pavmap" --gtest_brief=1 \
            --gtest_filter='Table/PavmapRefuses.*:Import/ImportRefusal.*:BatchOfMaps.*'
}
check "tables of cases" tables

# run_script SIDE SCRIPT PROGRAM...: the script in a folder of its own holding
# the demo files, with a docs/ folder beside it for the README's shot.
run_script() {
    local side=$1 script=$2
    shift 2
    local dir=$scratch/scenes/$side/$(basename "$script" .script)
    mkdir -p "$dir/run" "$dir/docs"
    cp "$samples/demo.til" "$samples/demo.wld" "$dir/run/"
    (cd "$dir/run" && "$@" <"$script" >stdout 2>/dev/null; echo $? >status)
    sed -i 's/\r$//' "$dir/run/stdout"
}
scenarios() {
    local script
    for script in "$source_dir/tests/scenarios/paint_and_save.script" "$samples/screenshot.script" \
        "$source_dir/tests/page/tour.script"; do
        run_script linux "$script" "$linux/editor/app/pavonel-headless"
        run_script windows "$script" wine "$bin/pavonel-headless.exe"
    done
    # Every file the same, the status and the output included; and the
    # pictures were written.
    diff -r "$scratch/scenes/linux" "$scratch/scenes/windows" &&
        [ "$(find "$scratch/scenes/windows" -name '*.png' -o -name '*.dump' | wc -l)" -gt 0 ]
}
check scenarios scenarios

backslash() {
    local dir=$scratch/backslash
    mkdir -p "$dir/linux/sub" "$dir/windows/sub"
    cp "$samples/demo.til" "$samples/demo.wld" "$dir/linux/sub/"
    cp "$samples/demo.til" "$samples/demo.wld" "$dir/windows/sub/"
    # Twice: the picture of the first run is no input of the second, which
    # replaces it.
    (cd "$dir/linux" && "$linux/pavmap/pavmap" render sub/demo.wld) &&
        (cd "$dir/windows" && wine "$bin/pavmap.exe" render 'sub\demo.wld' >/dev/null) &&
        (cd "$dir/windows" && wine "$bin/pavmap.exe" render 'sub\demo.wld' >/dev/null) &&
        cmp "$dir/linux/sub/demo.png" "$dir/windows/sub/demo.png" &&
        [ "$(ls "$dir/windows/sub")" = "$(printf 'demo.png\ndemo.til\ndemo.wld')" ]
}
check "world named with a backslash" backslash

# Names: the same pictures and maps as the Linux build's pavmap makes of the
# same world, for a name in letters of no ANSI code page, and for it at the end
# of a path of over 300 characters.
names() {
    local dir=$scratch/names world='Łódź-日本.wld' side
    local deep
    deep=$(printf 'folder-of-a-long-path-%02d/' $(seq 1 14))
    for side in linux windows "windows/$deep"; do
        mkdir -p "$dir/$side"
        cp "$samples/demo.til" "$dir/$side/"
        cp "$samples/demo.wld" "$dir/$side/$world"
    done
    (cd "$dir/linux" && "$linux/pavmap/pavmap" render "$world" && "$linux/pavmap/pavmap" export "$world") &&
        (cd "$dir/windows" && wine "$bin/pavmap.exe" render "$world" && wine "$bin/pavmap.exe" export "$world" &&
            wine "$bin/pavmap.exe" render "$deep$world" && wine "$bin/pavmap.exe" export "$deep$world") \
            >/dev/null &&
        [ ${#deep} -gt 300 ] && [ "$(ls "$dir/linux" | wc -l)" = 5 ] &&
        diff -r --exclude=folder-of-a-long-path-01 "$dir/linux" "$dir/windows" &&
        diff -r "$dir/linux" "$dir/windows/$deep"
}
check "names in any script, and a path over 300 characters" names

# Names Windows keeps for devices, or would cut short, refused by the
# programs with their messages; nothing written.
refused_by() {  # refused_by MESSAGE COMMAND...: the command fails, saying so
    local message=$1 output
    shift
    if output=$("$@" 2>&1); then return 1; fi
    grep -qF -- "$message" <<<"$output" || { echo "$output"; return 1; }
}
reserved() (
    local dir=$scratch/reserved name
    mkdir -p "$dir"
    cp "$samples/demo.til" "$samples/demo.wld" "$samples/demo.spr" "$dir/"
    cd "$dir"
    for name in CON nul COM1.til 'demo.png.' 'demo.png '; do
        refused_by "pavmap: $name: a name Windows keeps for itself" \
            wine "$bin/pavmap.exe" render demo.wld -o "$name" || return 1
        refused_by "Error: Not a regular file" wine "$bin/pavconv.exe" demo.spr "$name" || return 1
    done
    # The editor's Save WLD of a painted world under such a name: its message
    # box, answered, and Quit, whose question is answered no.
    for name in COM1.wld 'castle.wld.'; do
        printf 'key 13\nclick 260 127\ntype demo.til\nenter\nclick 8 8\nclick 260 153\ntype %s\nenter\nkey 13\nclick 260 192\nkey 110\n' \
            "$name" | wine "$bin/pavonel-headless.exe" >/dev/null || return 1
    done
    [ "$(ls -A)" = "$(printf 'demo.spr\ndemo.til\ndemo.wld')" ]
)
check "names Windows reserves refused, nothing written" reserved

# A map that names its tile set with a drive (C:evil.til, the current folder
# of drive C) or a device (AUX.til): the import warns and writes the tile set
# beside the world, nothing anywhere else.
drive_names() (
    local dir=$scratch/drive name output
    for name in 'C:evil.til' 'AUX.til'; do
        rm -rf "$dir"
        mkdir -p "$dir/out"
        cd "$dir"
        cp "$samples/demo.til" "$samples/demo.wld" .
        "$linux/pavmap/pavmap" export demo.wld
        sed -i "s/value=\"demo.til\"/value=\"$name\"/" demo.tmx
        output=$(wine "$bin/pavmap.exe" import demo.tmx -o 'out\w.wld' 2>&1) || { echo "$output"; return 1; }
        grep -qF "names its tile set \"$name\", which is not a file name of its own; the tile set is out\\w.til" \
            <<<"$output" || { echo "$output"; return 1; }
        [ "$(ls out)" = "$(printf 'w.til\nw.wld')" ] &&
            [ "$(ls)" = "$(printf 'demo-tiles.png\ndemo.til\ndemo.tmx\ndemo.wld\nout')" ] || return 1
    done
)
check "tile set names with a drive or a device not followed" drive_names

# A map whose tile set is the world's own name in other letters (W.WLD for
# w.wld): one file on Windows, refused, nothing written.
case_names() (
    local dir=$scratch/case
    mkdir -p "$dir/out"
    cd "$dir"
    cp "$samples/demo.til" "$samples/demo.wld" .
    "$linux/pavmap/pavmap" export demo.wld
    sed -i 's/value="demo.til"/value="W.WLD"/' demo.tmx
    refused_by "the world needs a name of its own beside its tile set" \
        wine "$bin/pavmap.exe" import demo.tmx -o 'out\w.wld' && [ -z "$(ls out)" ]
)
check "a tile set named as its world in other letters refused" case_names

# The window test starts the program it is given: here Wine with pavonel.exe.
cat >"$bin/pavonel" <<WRAPPER
#!/bin/sh
exec wine "$bin/pavonel.exe" "\$@"
WRAPPER
chmod +x "$bin/pavonel"
window() { "$source_dir/tests/window/paint_and_save.sh" "$bin/pavonel" "$samples"; }
check "window: load, paint, save, quit" window
closing() {
    "$source_dir/tests/window/close_and_save.sh" "$bin/pavonel" "$samples" \
        "$linux/tests/window/close_window"
}
check "window: closed with a modified world, saved at the question" closing
same() {
    "$source_dir/tests/wine/same_window.sh" "$linux/editor/app/pavonel" "$bin/pavonel" "$samples"
}
check "window: the same pictures as the Linux build's, step by step" same
high_dpi() { "$source_dir/tests/wine/high_dpi.sh" "$linux/editor/app/pavonel" "$bin/pavonel" "$samples"; }
check "window: in real pixels at 144 dpi, full screen exactly the screen" high_dpi

# Last, as it installs into the prefix and removes again: the installer that
# scripts/windows.sh built beside the programs' build folder.
installer() {
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
    "$source_dir/tests/wine/installer.sh" "$windows/../pavonel-windows-x86_64.msi" "$version" "$samples"
}
check "installer: installed for the user, started from the Start menu, removed" installer

exit $status
