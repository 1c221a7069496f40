#!/usr/bin/env bash
# The browser version beside the desktop window, measured in the same run;
# medians of five, with the ratios. Not a test: no time fails anything.
#
#   first picture: pavonel launched under Xvfb (bench/side_by_side/input_probe) beside a
#   navigation of a fresh headless Chromium to the page (bench/side_by_side/page_probe.mjs),
#   and a reload of it. The page is served as `make serve` serves it, by one
#   server that runs through all the rounds, as a user's server would: one
#   started afresh for each round would add its own first answers to the
#   page's time;
#   input to changed pixels: 200 pointer moves from cell to cell and 50 presses
#   that erase and paint one cell, through XTest into the window and through
#   real input events into the page;
#   pavmap's work: export of the demo world and import of its sheet, and a
#   picture of 1024 x 1024 drawn and imported as a sheet, by the pavmap
#   program (bench/side_by_side/pavmap_times.mjs) and in the page's tools
#   module.
#
#   bench/side_by_side/page_side_by_side.sh BUILD-DIR WEB-BUILD-DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
web=$(cd "${2:-build-web}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=5
. "$here/../../tests/window/xvfb.sh"
. "$here/figures.sh"

for program in "$build/bench/side_by_side/input_probe" "$build/editor/app/pavonel" "$build/pavmap/pavmap" \
    "$web/pavonel.js" "$web/pavtools.js"; do
    [ -e "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

work=$(mktemp -d)
server=
finish() {
    xvfb_stop
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
cp "$here/../../samples/demo.til" "$here/../../samples/demo.wld" "$work/"
xvfb_start 1280x1024

# Port 0: the server takes a free port and names it in its first line.
exec {serving}< <(exec python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$web" 2>/dev/null)
server=$!
read -r -t 10 line <&"$serving" || line=
exec {serving}<&-
url=$(sed -n 's|.*(\(http://[^)]*\)).*|\1|p' <<<"$line")
[ -n "$url" ] || { echo "the page's server did not start" >&2; exit 1; }

echo "Running the window and the page $runs times each (about $((runs * 6)) s) ..."
for round in $(seq "$runs"); do
    (cd "$work" && "$build/bench/side_by_side/input_probe" "$build/editor/app/pavonel") >>"$work/window.txt" ||
        echo "  round $round: the window's probe failed" >&2
    node "$here/page_probe.mjs" "$url" >>"$work/page.txt" || echo "  round $round: the page's probe failed" >&2
    node "$here/pavmap_times.mjs" "$build" "$here/../../samples" >>"$work/pavmap.txt" ||
        echo "  round $round: the command line's probe failed" >&2
done


frame=$(median "$work/window.txt" frame_ms)
echo
printf '%-46s %10s %10s   %s\n' "Figure (median of $runs), ms" window page "ratio (goal)"
printf '%-46s %10s %10s   %s (<= 2)\n' "launch or navigation to the first picture" "$frame" \
    "$(median "$work/page.txt" frame_ms)" "$(ratio "$(median "$work/page.txt" frame_ms)" "$frame")"
printf '%-46s %10s %10s   %s (<= 1)\n' "  returning, from the service worker" "" \
    "$(median "$work/page.txt" reload_ms)" "$(ratio "$(median "$work/page.txt" reload_ms)" "$frame")"
# Beside each input figure, the browser's own part of the page's: from the
# input event to the page's handler, which the page cannot shorten.
for figure in move paint; do
    label="pointer move to changed pixels"
    [ $figure = paint ] && label="press that paints to changed pixels"
    window_ms=$(median "$work/window.txt" ${figure}_ms)
    printf '%-46s %10s %10s   %s (<= 1.5)\n' "$label" "$window_ms" \
        "$(median "$work/page.txt" ${figure}_ms)" "$(ratio "$(median "$work/page.txt" ${figure}_ms)" "$window_ms")"
    printf '%-46s %10s %10s   %s\n' "  the browser's delivery to the page alone" "" \
        "$(median "$work/page.txt" ${figure}_delivery_ms)" "$(ratio "$(median "$work/page.txt" ${figure}_delivery_ms)" "$window_ms")"
done
printf '%-46s %10s %10s\n' "  the page's part, from its handler on" "" "$(median "$work/page.txt" handler_ms)"
echo
printf '%-46s %10s %10s   %s\n' "pavmap (median of $runs), ms" "command" page "ratio (goal)"
for figure in export import render_big import_big; do
    case $figure in
    export | import) label="pavmap $figure of the demo world's files" ;;
    render_big) label="pavmap render of a world to 1024 x 1024" ;;
    import_big) label="pavmap import of that picture as a sheet" ;;
    esac
    native_ms=$(median "$work/pavmap.txt" ${figure}_ms)
    printf '%-46s %10s %10s   %s (<= 2)\n' "$label" "$native_ms" \
        "$(median "$work/page.txt" ${figure}_ms)" "$(ratio "$(median "$work/page.txt" ${figure}_ms)" "$native_ms")"
done
printf '%-46s %10s %10s\n' "  the tools module fetched and started, once" "" "$(median "$work/page.txt" tools_load_ms)"
printf '%-46s %10s %10s\n' "500 files dropped on the page, added, stored" "" "$(median "$work/page.txt" add500_ms)"
printf '%-46s %10s %10s\n' "  2 000 files" "" "$(median "$work/page.txt" add2000_ms)"
missed=$(cat "$work"/*.txt | sed -n 's/.*missed=\([0-9]*\).*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
[ "$missed" = 0 ] || echo "($missed inputs changed no pixel within a second and are left out)"
