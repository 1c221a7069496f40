#!/usr/bin/env bash
# The installer under Wine, in the Wine prefix and with the Wine server of the
# run that calls it (under_wine.sh): msiexec installs it for the user alone
# into the user's programs folder, with the Start menu's entry and an entry
# among the installed programs, with the version and the icon; the entry's
# program starts the editor in Documents\Pavonel, made on that first start
# with copies of the demo files, where a world saved stays; the uninstall
# removes every file and entry it made and leaves that folder as it was.
#
#   tests/wine/installer.sh MSI VERSION SAMPLES-DIR
. "$(dirname "$0")/../window/window_lib.sh"

msi=$(realpath "$1")
version=$2
samples=$(realpath "$3")
user=$WINEPREFIX/drive_c/users/$(id -un)
programs=$user/AppData/Local/Programs/Pavonel
shortcut="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pavonel.lnk"
documents=$(realpath "$user/Documents")
folder=$documents/Pavonel
files=(LICENSE.txt README.txt demo.spr demo.til demo.wld pavconv.exe pavmap.exe pavonel-headless.exe
    pavonel-start.exe pavonel.exe)

# installed: Pavonel's line in Wine's list of installed programs.
installed() { wine uninstaller --list 2>/dev/null | grep -F '|||Pavonel' | tr -d '\r'; }
uninstall_key() {
    local code
    code=$(installed | cut -d'|' -f1)
    echo "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$code"
}

[ ! -e "$folder" ] || fail "Documents\\Pavonel is there before the install"
wine msiexec /i "$msi" /qn </dev/null || fail "msiexec /i ended with status $?"
[ "$(ls "$programs" | paste -sd' ')" = "${files[*]}" ] ||
    fail "the programs folder holds $(ls "$programs" | paste -sd' ')"
cmp "$samples/demo.wld" "$programs/demo.wld" || fail "the installed demo.wld is not the demo file"
[ -n "$(installed)" ] || fail "Pavonel is not among the installed programs"
wine reg query "$(uninstall_key)" /v DisplayVersion 2>/dev/null | tr -d '\r' |
    grep -qE "DisplayVersion +REG_SZ +$version\$" || fail "the installed programs' entry has not the version $version"
# The icon of the entry: Pavonel's one icon.
icon=$(wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *ProductIcon *REG_SZ *//p')
[ -n "$icon" ] && cmp "$(winepath -u "$icon")" "$(dirname "$0")/../../dist/icons/windows/pavonel.ico" ||
    fail "the installed programs' entry shows not Pavonel's icon ($icon)"
[ -f "$shortcut" ] || fail "no Start menu entry"
target=$(strings "$shortcut" | grep -m1 -x '[A-Z]:\\.*\\pavonel-start\.exe') ||
    fail "the Start menu entry does not start pavonel-start.exe"
[ "$(realpath "$(winepath -u "$target")")" = "$(realpath "$programs/pavonel-start.exe")" ] ||
    fail "the Start menu entry starts $target"

# The entry's program: the editor in Documents\Pavonel with the demo files,
# where Load WLD finds the demo world and Save WLD writes it, painted on;
# Quit ends it, and the launcher, with status 0.
make_work
cd "$WORK"
start_in_window wine "$target"
[ "$(ls "$folder" | paste -sd' ')" = "demo.spr demo.til demo.wld" ] ||
    fail "Documents\\Pavonel holds $(ls "$folder" | paste -sd' ')"
for file in demo.spr demo.til demo.wld; do
    cmp "$samples/$file" "$folder/$file" || fail "Documents\\Pavonel's $file is not the demo file"
done
geometry
dismiss_banner
load_demo_world
click 120 100
click 270 153
wait_for 180 33 "$BLUE" "the name box of Save WLD"
type_line mine.wld
for _ in $(seq 50); do [ -s "$folder/mine.wld" ] && break; sleep 0.1; done
[ "$(stat -c %s "$folder/mine.wld" 2>/dev/null)" = "$(stat -c %s "$samples/demo.wld")" ] ||
    fail "Save WLD wrote no world mine.wld in Documents\\Pavonel"
rest_pointer
click 260 192
wait_exit
[ "$STATUS" = 0 ] || fail "Quit ends the editor started by the Start menu entry with status $STATUS"
cp "$folder/mine.wld" "$WORK/saved.wld"

wine msiexec /x "$msi" /qn </dev/null || fail "msiexec /x ended with status $?"
[ ! -e "$programs" ] || fail "the programs folder stays after the uninstall: $(ls -A "$programs" | paste -sd' ')"
[ ! -e "$shortcut" ] || fail "the Start menu entry stays after the uninstall"
[ -z "$(installed)" ] || fail "Pavonel stays among the installed programs"
! wine reg query 'HKCU\Software\Pavonel' >/dev/null 2>&1 || fail "the uninstall leaves HKCU\Software\Pavonel"
[ "$(ls "$folder" | paste -sd' ')" = "demo.spr demo.til demo.wld mine.wld" ] &&
    cmp "$WORK/saved.wld" "$folder/mine.wld" || fail "the uninstall changed Documents\\Pavonel"
echo "installer: ok"
