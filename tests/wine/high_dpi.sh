#!/usr/bin/env bash
# The editor at 144 dots per inch, Windows' scale factor of 150 % (Wine's
# LogPixels): pavonel.exe opens its window at 1.5 times its default size in
# the display's real pixels, 1440 x 1080, and shows there exactly what the
# Linux build shows in a window of that size, pixel for pixel: the 4:3
# picture letterboxed, each of its columns whole pixels of the display, not a
# smaller picture stretched by the system; the pointer finds the buttons
# there (the demo tile set is loaded through them). Alt+Enter then covers the
# screen exactly, and shows what the Linux build shows in a window of the
# screen's size. At 192 dpi, where the window would not fit, it opens at the
# largest 4:3 size that does. The scale factor is put back as it was when the
# test ends.
#
#   high_dpi.sh PAVONEL PAVONEL-EXE-STARTER SAMPLES-DIR
. "$(dirname "$0")/../window/window_steps.sh"

# The size of the screen Wine's desktop has (under_wine.sh).
SCREEN_SIZE=1920x1200
results=$(mktemp -d)
dpi_key='HKCU\Control Panel\Desktop'
trap 'wine reg delete "$dpi_key" /v LogPixels /f >/dev/null 2>&1; rm -rf "$results"' EXIT

# What both sides show at 1440 x 1080: the banner, then the tile set loaded
# through the buttons.
at_1440_by_1080() {
    settled banner
    dismiss_banner
    load_sample_tiles
    rest_pointer
    settled tiles-loaded
}

mkdir "$results/linux" "$results/windows"
(
    SHOTS=$results/linux
    start_pavonel "$1" "$3"
    xdotool windowmove "$WINDOW" 0 0
    resize_window 1440 1080
    at_1440_by_1080
    resize_window 1920 1200
    settled full-screen
) || exit 1
wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
(
    SHOTS=$results/windows
    start_pavonel "$2" "$3"
    geometry
    [ "$W" = 1440 ] && [ "$H" = 1080 ] || fail "at 144 dpi the window is ${W}x$H, not 1440x1080"
    at_1440_by_1080
    xdotool key alt+Return
    for _ in $(seq 50); do
        geometry
        [ "$W" = 1920 ] && [ "$H" = 1200 ] && break
        sleep 0.1
    done
    [ "$W" = 1920 ] && [ "$H" = 1200 ] || fail "full screen is ${W}x$H, not the screen's 1920x1200"
    read -r x y < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left [XY]/ { printf "%s ", $4 }')
    [ "$x" = 0 ] && [ "$y" = 0 ] || fail "full screen starts at $x, $y, not at the screen's corner"
    settled full-screen
) || exit 1
same_shots "$results/linux" "$results/windows" linux windows-144-dpi "differs from the Linux build's at that size"
# At 192 dpi, 1920 x 1440 would not fit on the screen: the window is the
# largest 4:3 that fits there with its frame, below the top of the screen.
wine reg add "$dpi_key" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
(
    start_pavonel "$2" "$3"
    geometry
    read -r y < <(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ { print $4 }')
    [ $((W * 3 / 4)) = "$H" ] && [ "$W" -gt 1440 ] && [ "$H" -lt 1200 ] && [ "$y" -gt 0 ] ||
        fail "at 192 dpi the window is ${W}x$H at y $y, not a 4:3 window that fits on the 1920x1200 screen"
) || exit 1
echo "high_dpi: the window in real pixels at 144 dpi, full screen exactly the screen"
