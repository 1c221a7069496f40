# Sourced by the real-window tests and the side-by-side benchmark: starts an
# X server of its own on a display number that is free (the server picks it
# and reports it through -displayfd, so two runs never collide), and stops
# exactly the processes it started.
#
#   xvfb_start [WIDTHxHEIGHT]   sets DISPLAY and XVFB_PID
#   xvfb_stop                   ends the server started by xvfb_start

xvfb_start() {
    local size=${1:-1280x1024} number fd
    # -br: a black root, so that an unpainted window reads black. The server
    # writes its number and then a newline, in two writes, once it accepts
    # clients: the pipe stays open until the whole line is read. No file is
    # made for it, so nothing is left behind whatever ends the script.
    exec {fd}< <(exec Xvfb -displayfd 3 -noreset -br -nolisten tcp -screen 0 "${size}x24" \
        3>&1 >/dev/null 2>&1)
    XVFB_PID=$!
    if ! read -r -t 30 number <&"$fd" || [ -z "$number" ]; then
        exec {fd}<&-
        xvfb_stop
        echo "Xvfb did not start" >&2
        return 1
    fi
    exec {fd}<&-
    export DISPLAY=":$number"
}

xvfb_stop() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
