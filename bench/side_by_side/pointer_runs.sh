# Sourced by bench/side_by_side/side_by_side.sh (which gives build, here, work, runs, tiled,
# servers, under_pointer and the helpers of figures.sh): the pointer over the
# map, pavonel beside Tiled.
#
# Method. One Xvfb of 1920 x 1080 holds one program at a time. The map is the
# demo world (30 x 20 cells of 16 x 16), exported for Tiled with pavmap export
# and drawn with pavmap render as the reference picture; pavonel loads the
# world itself (Load WLD) and shows it in its 960 x 720 window, each cell 48 x
# 57.6 window pixels. Tiled opens the map through its Open dialog in a window
# as large as the screen (as if maximised on a 1920 x 1080 desktop), with a
# settings folder of its own each time, at 100 % (Ctrl+0: cells of 16 x 16
# pixels). bench/side_by_side/pointer_probe finds the map in each window by its pixels, then moves the pointer through XTest from the middle
# of one cell to the middle of the next, 125 motions a second, along the rows
# of the top-left 15 x 12 cells (pavonel's whole view), right along one row and
# left along the next, for 5 s: once with no button (the sweep), once with the
# left button held (the drag-paint; Tiled's stamp brush, its tool on opening,
# takes tile 0 by a right click on a cell holding it, pavonel's current tile is
# tile 0). It watches the program's window with DAMAGE (raw rectangles): pixels
# a frame are the damaged area over the bursts of reports (reports under 2 ms
# apart in server time are one frame), pixels a motion over the motions (and
# the part of them inside the 15 x 12 cells, the rest being other parts of
# the window: Tiled's status bar, for one); latency
# is from each motion sent to the next damage report the probe receives (median
# and 90th percentile within a run); CPU is the schedstat time of every thread
# of the program and of the X server during the 5 s. Each figure is the median
# over the runs, with the lowest and highest run beside it.

pointer_probe=$build/bench/side_by_side/pointer_probe
pavmap=$build/pavmap/pavmap
pointer_seconds=5
declare -A pointer_at  # NAME: the map's place and cells in its window, "X Y CELL_W CELL_H"

pointer_setup() {
    mkdir -p "$work/map" "$work/pointer"
    "$pavmap" export "$here/../../samples/demo.wld" -o "$work/map/demo.tmx"
    "$pavmap" render "$here/../../samples/demo.wld" -o "$work/demo.png"
    convert "$work/demo.png" ppm:"$work/demo.ppm"
    xvfb_start 1920x1080
    pointer_server=$XVFB_PID
    servers+=("$XVFB_PID")
    XVFB_PID=
}

# window_of PID [NAME]: the visible window of the process (whose title holds
# NAME), within 10 s.
window_of() {
    local window named=()
    [ -n "${2:-}" ] && named=(--all --name "$2")
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$1" "${named[@]}" 2>/dev/null | head -n1) || true
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.1
    done
    return 1
}

# pointer_measure NAME WINDOW: the sweep and the drag-paint, one line each in
# $work/pointer/NAME-MODE.txt, with the figures derived from the line.
pointer_measure() {
    local mode line
    for mode in sweep drag; do
        # shellcheck disable=SC2086
        line=$("$pointer_probe" run "$2" ${pointer_at[$1]} 15 12 "$pointer_seconds" "$mode" \
            "$under_pointer" "$pointer_server") || { echo "  $1, $mode: the probe failed" >&2; continue; }
        awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
               printf "%s pixels_per_frame=%.0f pixels_per_step=%.0f cell_pixels_per_step=%.0f cpu_ms=%.1f\n",
                      $0, v["frames"] ? v["pixels"] / v["frames"] : 0, v["pixels"] / v["steps"],
                      v["cell_pixels"] / v["steps"],
                      v["program_cpu_ms"] + v["server_cpu_ms"] }' <<<"$line" >>"$work/pointer/$1-$mode.txt"
    done
}

# pointer_locate NAME WINDOW SX SY: finds the demo world in the window, shown at
# SX x SY window pixels a world pixel, and keeps its place and cells in
# pointer_at[NAME].
pointer_locate() {
    local at
    at=$("$pointer_probe" locate "$2" "$work/demo.ppm" "$3" "$4" 15 12 16) || return 1
    pointer_at[$1]="$at $(awk -v x="$3" -v y="$4" 'BEGIN { print 16 * x, 16 * y }')"
}

stop_under_pointer() {
    kill -KILL "$under_pointer" 2>/dev/null || true
    wait "$under_pointer" 2>/dev/null || true
    under_pointer=
}

# pavonel in a folder holding the demo world: the banner dismissed, the world
# loaded with Load WLD (picture pixel 247, 140 is inside the button).
pointer_pavonel() {
    local dir=$work/pavonel-pointer window
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$here/../../samples/demo.wld" "$here/../../samples/demo.til" "$dir/"
    (cd "$dir" && DISPLAY=$pointer_display exec "$pavonel" >/dev/null 2>&1) &
    under_pointer=$!
    export DISPLAY=$pointer_display
    window=$(window_of "$under_pointer" '^Pavonel$') || { echo "  pavonel shows no window" >&2; stop_under_pointer; return 1; }
    xdotool mousemove --window "$window" 10 10 key Return
    sleep 0.3
    xdotool mousemove --window "$window" 742 505 click 1
    sleep 0.3
    xdotool type demo.wld
    xdotool key Return
    # The pointer on the tile panel's column, clear of the view.
    xdotool mousemove --window "$window" 901 165
    pointer_locate pavonel "$window" 3 3.6 ||
        { echo "  pavonel does not show the demo world" >&2; stop_under_pointer; return 1; }
    pointer_measure pavonel "$window"
    stop_under_pointer
}

# Tiled with the map open at 100 % (Ctrl+0), the stamp brush holding tile 0.
pointer_tiled() {
    local home=$work/tiled-home window x y
    rm -rf "$home" && mkdir -p "$home/run" "$home/tmp" && chmod 700 "$home/run"
    (cd "$work/map" && DISPLAY=$pointer_display HOME=$home XDG_CONFIG_HOME=$home/config \
        XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run \
        TMPDIR=$home/tmp exec "$tiled" >/dev/null 2>&1) &
    under_pointer=$!
    export DISPLAY=$pointer_display
    window=$(window_of "$under_pointer") || { echo "  Tiled shows no window" >&2; stop_under_pointer; return 1; }
    xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
    sleep 0.5
    # No window manager: the window is given the keyboard by hand.
    xdotool mousemove --window "$window" 5 1070 windowfocus --sync "$window"
    sleep 0.3
    xdotool key ctrl+o
    sleep 1
    xdotool type "$work/map/demo.tmx"
    xdotool key Return
    window_of "$under_pointer" 'demo\.tmx' >/dev/null || { echo "  Tiled did not open the map" >&2; stop_under_pointer; return 1; }
    sleep 0.5
    xdotool mousemove --window "$window" 5 1070 windowfocus --sync "$window" key ctrl+0
    xdotool mousemove --window "$window" 5 1070
    pointer_locate tiled "$window" 1 1 ||
        { echo "  Tiled does not show the map at 100 %" >&2; stop_under_pointer; return 1; }
    read -r x y _ <<<"${pointer_at[tiled]}"
    # Cell (0, 3) holds tile 0: a right click takes it as the stamp.
    xdotool mousemove --window "$window" $((x + 8)) $((y + 56)) click 3
    pointer_measure tiled "$window"
    stop_under_pointer
}

pointer_names=(pavonel)
[ -n "$tiled" ] && pointer_names+=(tiled)
pointer_setup
pointer_display=$DISPLAY
echo "Sweeping and dragging the pointer over the map, $runs rounds (about $((runs * 35)) s) ..."
for round in $(seq "$runs"); do
    pointer_pavonel || echo "  round $round: pavonel was not measured" >&2
    if [ -n "$tiled" ]; then
        pointer_tiled || echo "  round $round: Tiled was not measured" >&2
    fi
done

# pointer_figure NAME MODE FIELD: "median (lowest-highest)" over the rounds.
pointer_figure() { spread "$work/pointer/$1-$2.txt" "$3"; }

# pointer_goal TEXT MODE FIELD MOST: pavonel's median over Tiled's.
pointer_goal() {
    local r
    r=$(ratio "$(median "$work/pointer/pavonel-$2.txt" "$3")" "$(median "$work/pointer/tiled-$2.txt" "$3")")
    [ "$r" = - ] && return
    printf 'goal: %s, pavonel/Tiled (<= %s): %s, %s\n' "$1" "$4" "$r" \
        "$(awk -v r="$r" -v m="$4" 'BEGIN { print r <= m ? "holds" : "does not hold" }')"
}

print_pointer_figures() {
    local row mode field text name
    echo
    echo "The pointer over the map, 125 motions a second for ${pointer_seconds} s (median of $runs, lowest-highest):"
    printf '%-40s' "Figure"
    for name in "${pointer_names[@]}"; do
        case $name in pavonel) printf ' %24s' pavonel ;; *) printf ' %24s' "Tiled at 100 %" ;; esac
    done
    echo
    for row in "sweep pixels_per_frame sweep: window pixels a frame" \
               "sweep frames sweep: frames" \
               "sweep pixels_per_step sweep: window pixels a motion" \
               "sweep cell_pixels_per_step   of which on the path's cells" \
               "sweep cpu_ms sweep: CPU, program + X server, ms" \
               "sweep program_cpu_ms   of which the program, ms" \
               "sweep latency_median_ms sweep: motion to damage, median, ms" \
               "sweep latency_p90_ms sweep: motion to damage, 90th pct, ms" \
               "sweep unanswered sweep: motions with no damage after" \
               "drag pixels_per_frame drag: window pixels a frame" \
               "drag cpu_ms drag: CPU, program + X server, ms" \
               "drag program_cpu_ms   of which the program, ms" \
               "drag latency_median_ms drag: motion to damage, median, ms" \
               "drag latency_p90_ms drag: motion to damage, 90th pct, ms"; do
        read -r mode field text <<<"$row"
        printf '%-40s' "$text"
        for name in "${pointer_names[@]}"; do printf ' %24s' "$(pointer_figure "$name" "$mode" "$field")"; done
        echo
    done
    pointer_goal "window pixels a frame during the sweep" sweep pixels_per_frame 0.25
    pointer_goal "CPU of program and X server during the sweep" sweep cpu_ms 0.5
    pointer_goal "CPU of program and X server during the drag-paint" drag cpu_ms 0.5
    pointer_goal "motion to changed pixels during the sweep, median" sweep latency_median_ms 1
    pointer_goal "motion to changed pixels during the sweep, 90th percentile" sweep latency_p90_ms 0.75
    pointer_goal "motion to changed pixels during the drag-paint, median" drag latency_median_ms 1
    pointer_goal "motion to changed pixels during the drag-paint, 90th percentile" drag latency_p90_ms 0.75
}
