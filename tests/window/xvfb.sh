# Sourced by the real-window tests and the side-by-side benchmark: starts an
# X server of its own on a display number that is free (the server picks it
# and reports it through -displayfd, so two runs never collide), and stops
# exactly the processes it started.
#
#   xvfb_start [WIDTHxHEIGHT]   sets DISPLAY and XVFB_PID
#   xvfb_stop                   ends the server started by xvfb_start

xvfb_start() {
    local size=${1:-1280x1024} fifo
    fifo=$(mktemp -u /tmp/xvfb-display.XXXXXX)
    mkfifo "$fifo"
    # -br: a black root, so that an unpainted window reads black.
    Xvfb -displayfd 3 -noreset -br -nolisten tcp -screen 0 "${size}x24" 3>"$fifo" 2>/dev/null &
    XVFB_PID=$!
    local number
    if ! read -r -t 10 number <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$number"
}

xvfb_stop() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
