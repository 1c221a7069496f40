// The X display the side-by-side probes look at.
#pragma once

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Windows may go between their map event and a probe's look at them (SDL's GL
// path opens and closes a probing window): such errors are not ours to report.
inline int ignoreProbeXError(Display*, XErrorEvent*) { return 0; }

// The display in $DISPLAY with X errors ignored, or null once `probe` has said
// on standard error that it cannot be opened.
inline Display* openProbeDisplay(const char* probe) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "%s: cannot open display %s\n", probe, name ? name : "(DISPLAY unset)");
        return nullptr;
    }
    XSetErrorHandler(ignoreProbeXError);
    return display;
}
