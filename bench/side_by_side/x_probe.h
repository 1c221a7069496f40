// What the X probes of the side-by-side benchmarks share: their clock, the
// display they look at, and the wait for a launched program's first picture.
#pragma once

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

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

// The first top-level window of a useful size a launched program maps, and
// when (ms from its launch) it was mapped and showed its first picture.
struct FirstPicture {
    Window window = 0;
    XWindowAttributes where{};
    double mapMs = -1;
    double frameMs = -1;  // -1: no picture
};

inline bool rootPixelLit(Display* display, Window root, int x, int y) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool lit = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return lit;
}

// Waits up to 10 s from `t0`, the launch of `pid`, for its window and then for
// its first picture: the first moment a pixel of the window (sampled at five
// points) is no longer black. The server must run with a black root window
// (Xvfb -br), so that an unpainted window reads black, and the root must have
// been selected for SubstructureNotify before the launch. When there is no
// picture, says why on standard error and leaves the program ended and reaped.
inline FirstPicture waitForFirstPicture(Display* display, Window root, Clock::time_point t0, pid_t pid,
                                        const char* probe, const char* program) {
    FirstPicture first;
    const auto deadline = t0 + std::chrono::seconds(10);
    while (Clock::now() < deadline && first.frameMs < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || first.window || event.xmap.override_redirect) continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(display, event.xmap.window, &a) && a.width >= 200 &&
                a.height >= 200) {
                first.window = event.xmap.window;
                first.where = a;
                first.mapMs = msSince(t0);
            }
        }
        if (first.window) {
            const XWindowAttributes& w = first.where;
            const int cx = w.x + w.width / 2, cy = w.y + w.height / 2;
            const int dx = w.width / 4, dy = w.height / 4;
            const int points[5][2] = {{cx, cy}, {cx - dx, cy - dy}, {cx + dx, cy - dy},
                                      {cx - dx, cy + dy}, {cx + dx, cy + dy}};
            for (const auto& p : points)
                if (rootPixelLit(display, root, p[0], p[1])) {
                    first.frameMs = msSince(t0);
                    break;
                }
        }
        if (first.frameMs < 0) std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: %s ended before its first picture\n", probe, program);
            first.frameMs = -1;
            return first;
        }
    }
    if (first.frameMs < 0) {
        std::fprintf(stderr, "%s: no picture from %s within 10 s\n", probe, program);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return first;
}
