#!/usr/bin/env bash
# The build installed as a system gets it, with the prefix /usr under a
# scratch folder (DESTDIR), and checked there:
# - the paths installed are the expected list (layout.txt);
# - no installed file names the source, the build or the scratch folder (the
#   programs of a sanitizer build aside: their reports name the sources);
# - the installed pavmap, pavconv and pavonel-headless work on the installed
#   demo files: the picture of the demo world and the screenshot of the main
#   screen equal the checked-in ones, the tile set made anew the installed one;
# - every program has a man page, and every page renders with man without a
#   groff warning, with the sections a user looks for;
# - the menu entry and the metainfo pass desktop-file-validate and
#   appstreamcli, and the entry starts an installed program;
# - the icons have the sizes their folders say;
# - the bash completions parse and complete words through compgen.
#
#   installed_tree.sh BUILD-DIR SOURCE-DIR [sanitized]
set -euo pipefail
build=$(realpath "$1")
source_dir=$(realpath "$2")
searched=()
[ "${3:-}" = sanitized ] && searched=(--exclude-dir=bin)
here=$(dirname "$(realpath "$0")")
. "$here/install_lib.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pavonel-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

install_tree "$build" "$scratch/root"
usr=$ROOT/usr

# The paths.
if ! diff -u "$here/layout.txt" <(layout "$ROOT") >"$scratch/layout.diff"; then
    fail "the installed paths differ from layout.txt:"
    cat "$scratch/layout.diff" >&2
fi

# Nothing refers back to where it was built or installed from.
for dir in "$source_dir" "$build" "$scratch"; do
    found=$(grep -rlF "${searched[@]}" -- "$dir" "$ROOT" || true)
    [ -z "$found" ] || fail "installed files name $dir: $found"
done

# The programs at work, on copies of the installed demo files.
work=$scratch/work
mkdir "$work"
cp "$usr"/share/pavonel/samples/* "$work/"
same_picture() {  # same_picture A B WHAT: the same pixels
    local differing
    differing=$(compare -metric AE "$1" "$2" null: 2>&1) || true
    [ "$differing" = 0 ] || fail "$3: $differing pixels differ from $2"
}
(cd "$work" && "$usr/bin/pavmap" render demo.wld --scale 2 -o world.png) ||
    fail "the installed pavmap cannot render the demo world"
same_picture "$work/world.png" "$source_dir/docs/demo-world.png" "the demo world drawn by pavmap"
(cd "$work" && "$usr/bin/pavconv" demo.spr anew.til >/dev/null) ||
    fail "the installed pavconv cannot convert the demo sprites"
cmp -s "$work/anew.til" "$usr/share/pavonel/samples/demo.til" ||
    fail "pavconv's demo.til differs from the installed one"
sed 's|^shot .*|shot screen.png|' "$source_dir/samples/screenshot.script" >"$work/screen.script"
(cd "$work" && "$usr/bin/pavonel-headless" <screen.script >/dev/null) ||
    fail "the installed pavonel-headless ends with status $? on the screenshot script"
same_picture "$work/screen.png" "$source_dir/docs/screenshot.png" "the main screen shot by pavonel-headless"

# Man pages: one for every program, each rendering without a warning, with
# the sections every page has.
for program in "$usr"/bin/*; do
    name=$(basename "$program")
    page=$usr/share/man/man1/$name.1
    if [ ! -f "$page" ]; then
        fail "$name has no man page"
        continue
    fi
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$page" 2>"$scratch/man.err") ||
        fail "man cannot render $page"
    [ ! -s "$scratch/man.err" ] || fail "man $name.1 warns: $(cat "$scratch/man.err")"
    for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES FILES "SEE ALSO"; do
        grep -qx "$section" <<<"$text" || fail "man $name.1 has no section $section"
    done
done

# The menu entry and the metainfo, judged by their peers.
entry=$usr/share/applications/org.example.pavonel.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the menu entry"
appstreamcli validate --no-net "$usr/share/metainfo/org.example.pavonel.metainfo.xml" >"$scratch/appstream.out" 2>&1 ||
    fail "appstreamcli refuses the metainfo: $(cat "$scratch/appstream.out")"
command=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$ROOT$command" ] || fail "the menu entry starts $command, which is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the menu entry's icon $icon is not installed"

# Every icon is as large as its folder says.
for png in "$usr"/share/icons/hicolor/*x*/apps/*.png; do
    want=$(basename "$(dirname "$(dirname "$png")")")
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "$want" ] || fail "$png is $got, not $want"
done

# The completions: each file parses, and a table of command lines completes
# (the word being completed last, empty after a final blank) in a folder
# holding files of every kind.
completions=$usr/share/bash-completion/completions
for file in "$completions"/*; do bash -n "$file" || fail "$file does not parse"; done
mkdir -p "$scratch/files/sub"
touch "$scratch/files/"{a.wld,b.WLD,t.til,p.png,m.tmx,h.SPR,notes.txt}
complete_line() {  # complete_line LINE: the words offered, sorted, on one line
    (cd "$scratch/files" && bash --norc --noprofile -c '
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        . "$1/${COMP_WORDS[0]}"
        function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\).*/\1/p")
        "$function"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd" "' _ "$completions" "$1")
}
while IFS='|' read -r line want; do
    got=$(complete_line "$line")
    [ "$got" = "$want" ] || fail "completing '$line' offers '$got', not '$want'"
done <<'END'
pavmap |--help --jobs --quiet --verbose --version -h -j -q -v export import info palette render resize
pavmap re|render resize
pavmap palette -o |p.png sub/
pavmap render |a.wld b.WLD sub/ t.til
pavmap render a.wld --tiles |sub/ t.til
pavmap render a.wld -|--columns --empty --grid --grid-index --help --jobs --output --quiet --scale --tiles --verbose --world -h -j -o -q -v
pavmap export a.wld b.WLD --world |sub/
pavmap render a.wld b.WLD --world |p.png sub/
pavmap info |a.wld b.WLD sub/ t.til
pavmap import |m.tmx p.png sub/
pavmap resize a.wld --anchor bottom|bottom bottom-left bottom-right
pavconv |h.SPR sub/
pavconv h.SPR |sub/ t.til
END

[ "$failures" -eq 0 ] || exit 1
echo "the installed tree is as expected"
