#!/usr/bin/env bash
# Each figure of the editor beside its anchor, measured in the same run; medians
# of five, with the ratios. Not a test: no time fails anything.
#
#   under Xvfb (bench/side_by_side/launch_probe): launch to the first picture, resident
#   memory 3 s after the start, CPU time idling from 3 s to 13 s with the main
#   screen up, for pavonel beside Tiled and beside bench/side_by_side/bare_window (the same
#   SDL window presenting one frame: the floor);
#   full redraws of the world view (16 x 16 and 8 x 8 tiles) beside memcpy of
#   their bytes;
#   one pointer move in the view: ns, and instructions counted by callgrind;
#   the pointer over the map (bench/side_by_side/pointer_runs.sh): pixels sent, CPU and
#   input-to-picture latency during a sweep and a drag-paint, beside Tiled.
#
#   bench/side_by_side/side_by_side.sh BUILD-DIR [RESULTS-DIR]
# RESULTS-DIR may already hold bench_redraw.json and bench_pointer_move.json
# (Google Benchmark JSON with repetitions, as scripts/bench.sh writes them).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
results=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
runs=5
. "$here/../../tests/window/xvfb.sh"
. "$here/figures.sh"

probe=$build/bench/side_by_side/launch_probe
bare=$build/bench/side_by_side/bare_window
pavonel=$build/editor/app/pavonel
for program in "$probe" "$build/bench/side_by_side/pointer_probe" "$build/pavmap/pavmap" "$bare" "$pavonel" "$build/bench/bench_redraw" "$build/bench/bench_pointer_move"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

work=$(mktemp -d)
servers=()
under_pointer=  # the program the pointer runs are driving, if any
finish() {
    local pid
    if [ -n "$under_pointer" ]; then
        kill -KILL "$under_pointer" 2>/dev/null || true
        wait "$under_pointer" 2>/dev/null || true
    fi
    for pid in "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap finish EXIT

tiled=$(command -v tiled || true)
if [ -z "$tiled" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "Installing Tiled, the anchor of the launch figures ..."
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq tiled >/dev/null 2>&1 || true
        tiled=$(command -v tiled || true)
    fi
    [ -n "$tiled" ] || echo "Tiled is not installed (as root: apt-get install tiled); its column is left out."
fi

names=(bare pavonel accelerated)
[ -n "$tiled" ] && names+=(tiled)
# pavonel's banner is dismissed with a key, so that it idles on its main screen.
launch() {
    case $1 in
    bare) "$probe" -- "$bare" ;;
    accelerated) "$probe" -- "$bare" accelerated ;;
    pavonel) "$probe" --key -- "$pavonel" ;;
    # Tiled's lock of a single running instance goes in the work folder.
    tiled) mkdir -p "$work/tiled-tmp" && TMPDIR=$work/tiled-tmp "$probe" -- "$tiled" ;;
    esac
}

# One X server per program, started once; each round launches the programs a
# second and a half apart, so that no two start at the same moment.
declare -A display
for name in "${names[@]}"; do
    xvfb_start 1280x1024
    display[$name]=$DISPLAY
    servers+=("$XVFB_PID")
    XVFB_PID=
done
echo "Launching each program $runs times under Xvfb (about $((runs * 19)) s) ..."
mkdir -p "$work/run"
for round in $(seq "$runs"); do
    pids=()
    for name in "${names[@]}"; do
        (cd "$work/run" && DISPLAY=${display[$name]} launch "$name" >>"$work/$name.txt") &
        pids+=($!)
        sleep 1.5
    done
    for pid in "${pids[@]}"; do wait "$pid" || echo "  round $round: a launch failed" >&2; done
done


declare -A figure
for name in "${names[@]}"; do
    figure[$name,frame]=$(median "$work/$name.txt" frame_ms)
    figure[$name,map]=$(median "$work/$name.txt" map_ms)
    figure[$name,rss]=$(awk -v k="$(median "$work/$name.txt" rss_kb)" 'BEGIN { printf "%.1f", k / 1024 }')
    figure[$name,cpu]=$(median "$work/$name.txt" idle_cpu_ms)
done
tiledOf() { if [ -n "$tiled" ]; then echo "${figure[tiled,$1]}"; else echo nan; fi; }

. "$here/pointer_runs.sh"

# Google Benchmark medians, from RESULTS-DIR or measured here.
bench_json() {
    local program=$1 json
    json=${results:+$results/$program.json}
    if [ -z "$json" ] || [ ! -s "$json" ]; then
        json=$work/$program.json
        "$build/bench/$program" --benchmark_repetitions=$runs --benchmark_report_aggregates_only=true \
            --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
    fi
    echo "$json"
}
median_ns() {  # median_ns JSON BENCHMARK: its median real time in ns
    awk -v n="\"$2_median\"," '
        $1 == "\"name\":" { mine = ($2 == n) }
        mine && $1 == "\"real_time\":" { t = $2 + 0 }
        mine && $1 == "\"time_unit\":" {
            u = $2; gsub(/[",]/, "", u)
            if (u == "us") t *= 1e3; else if (u == "ms") t *= 1e6; else if (u == "s") t *= 1e9
            printf "%.1f\n", t; mine = 0 }' "$1"
}
redraw_json=$(bench_json bench_redraw)
redraw=$(median_ns "$redraw_json" viewRedraw16)
copy=$(median_ns "$redraw_json" memcpyOf/46080)
redraw8=$(median_ns "$redraw_json" viewRedraw8)
copy8=$(median_ns "$redraw_json" memcpyOf/48000)
move=$(median_ns "$(bench_json bench_pointer_move)" pointerMoveAcrossCells)
instructions=-
if command -v valgrind >/dev/null; then
    moves=100000
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --toggle-collect='*pointerMove*' \
        "$build/bench/bench_pointer_move" --moves $moves >/dev/null 2>&1
    instructions=$(awk -v n=$moves '/^summary:/ { printf "%.0f", $2 / n }' "$work/callgrind.out")
else
    echo "valgrind is not installed: no instruction count for the pointer move."
fi

echo
printf '%-44s %12s %12s %12s   %s\n' "Figure (median of $runs)" pavonel bare Tiled "ratios (goal)"
printf '%-44s %12s %12s %12s   pavonel/Tiled %s (<= 0.2), pavonel/bare %s (<= 1.25)\n' \
    "launch to the first picture, ms" "${figure[pavonel,frame]}" "${figure[bare,frame]}" "$(tiledOf frame)" \
    "$(ratio "${figure[pavonel,frame]}" "$(tiledOf frame)")" "$(ratio "${figure[pavonel,frame]}" "${figure[bare,frame]}")"
printf '%-44s %12s %12s %12s\n' "  of which: to the window's mapping, ms" \
    "${figure[pavonel,map]}" "${figure[bare,map]}" "$(tiledOf map)"
printf '%-44s %12s %12s %12s   pavonel/Tiled %s (<= 0.2), pavonel/bare %s (<= 1.5)\n' \
    "resident memory 3 s after start, MiB" "${figure[pavonel,rss]}" "${figure[bare,rss]}" "$(tiledOf rss)" \
    "$(ratio "${figure[pavonel,rss]}" "$(tiledOf rss)")" "$(ratio "${figure[pavonel,rss]}" "${figure[bare,rss]}")"
printf '%-44s %12s %12s %12s   pavonel/Tiled %s (<= 0.1)\n' \
    "CPU time idling 10 s, ms" "${figure[pavonel,cpu]}" "${figure[bare,cpu]}" "$(tiledOf cpu)" \
    "$(ratio "${figure[pavonel,cpu]}" "$(tiledOf cpu)")"
echo
printf '%-44s %12s ms, %s MiB, %s ms idle (the bare window with SDL'"'"'s default renderer)\n' \
    "accelerated renderer instead of software" "${figure[accelerated,frame]}" "${figure[accelerated,rss]}" \
    "${figure[accelerated,cpu]}"
printf '%-44s %12s ns   memcpy of 46 080 bytes %s ns   ratio %s (<= 2)\n' \
    "full redraw of the view (15 x 12 tiles)" "$redraw" "$copy" "$(ratio "$redraw" "$copy")"
printf '%-44s %12s ns   memcpy of 48 000 bytes %s ns   ratio %s (<= 3)\n' \
    "full redraw of the view (30 x 25 8 x 8 tiles)" "$redraw8" "$copy8" "$(ratio "$redraw8" "$copy8")"
printf '%-44s %12s ns   %s instructions (callgrind)\n' "one pointer move in the view, across a cell" "$move" "$instructions"

print_pointer_figures
