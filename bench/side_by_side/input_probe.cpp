// Launches the editor on the X display in $DISPLAY, in the current folder
// (which must hold the demo tile set and world), and measures what the page's
// benchmark measures of the browser version:
//
//   frame_ms  time from the launch to the first picture in its window, as
//             bench/side_by_side/launch_probe times it (x_probe.h);
//   move_ms   median time from a pointer move (XTest) to the first changed
//             pixel of the window where the cell under the pointer is, over
//             200 moves from cell to cell of the demo world;
//   paint_ms  the same for 50 presses in one cell, erasing and painting it in
//             turn.
//
// Input goes through XTest, as a user's would through the X server; the
// pixels are read back from the server. Prints one line:
// frame_ms=... move_ms=... paint_ms=... missed=...
//
// usage: input_probe PROGRAM
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "x_probe.h"
#include "quiet_child.h"

namespace {

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Probe {
    Display* display = nullptr;
    Window root = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the window on the root
    float scale = 1;                          // window pixels per logical pixel
    int left = 0, top = 0;                    // the picture in the window

    // Where screen pixel (px, py) is on the root: the middle of the first
    // logical pixel that lands on it (row = logical y x 200 / 240).
    int rootX(int px) const { return x + left + int((px + 0.5f) * scale); }
    int rootY(int py) const {
        return y + top + int((std::ceil(py * 240.0f / 200) + 0.5f) * scale);
    }

    std::vector<unsigned long> grab(int px, int py, int w, int h) const {
        const int gx = x + left + int(px * scale), gy = y + top + int(py * 1.2f * scale);
        const int gw = int(w * scale), gh = int(h * 1.2f * scale);
        std::vector<unsigned long> pixels;
        XImage* image = XGetImage(display, root, gx, gy, gw, gh, AllPlanes, ZPixmap);
        if (!image) return pixels;
        pixels.reserve(std::size_t(gw) * gh);
        for (int j = 0; j < gh; ++j)
            for (int i = 0; i < gw; ++i) pixels.push_back(XGetPixel(image, i, j));
        XDestroyImage(image);
        return pixels;
    }

    // Runs `act` and returns the milliseconds until the screen rectangle
    // (px, py, w, h) changes, or -1 after a second without a change.
    template <typename Act>
    double timeChange(int px, int py, int w, int h, Act act) const {
        const auto before = grab(px, py, w, h);
        act();
        XFlush(display);
        const Clock::time_point t0 = Clock::now();
        while (msSince(t0) < 1000)
            if (grab(px, py, w, h) != before) return msSince(t0);
        return -1;
    }

    void move(int px, int py) const { XTestFakeMotionEvent(display, -1, rootX(px), rootY(py), 0); }
    void button(unsigned b, bool down) const { XTestFakeButtonEvent(display, b, down, 0); }
    void key(KeySym sym) const {
        const KeyCode code = XKeysymToKeycode(display, sym);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
        pause(20);
    }
    void click(int px, int py) const {
        move(px, py);
        XFlush(display);
        pause(30);
        button(1, true);
        XFlush(display);
        pause(30);
        button(1, false);
        XFlush(display);
        pause(100);
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: input_probe PROGRAM\n");
        return 2;
    }
    Probe p;
    p.display = openProbeDisplay("input_probe");
    if (!p.display) return 2;
    p.root = DefaultRootWindow(p.display);
    XSelectInput(p.display, p.root, SubstructureNotifyMask);
    XSync(p.display, False);

    const Clock::time_point t0 = Clock::now();
    const pid_t pid = startQuietChild(argv + 1);
    if (pid < 0) return 2;
    const FirstPicture shown = waitForFirstPicture(p.display, p.root, t0, pid, "input_probe", argv[1]);
    if (shown.frameMs < 0) return 1;
    auto end = [&](int status) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        XCloseDisplay(p.display);
        return status;
    };
    const double frameMs = shown.frameMs;
    p.x = shown.where.x;
    p.y = shown.where.y;
    p.width = shown.where.width;
    p.height = shown.where.height;
    p.scale = std::min(p.width / 320.0f, p.height / 240.0f);
    p.left = (p.width - int(320 * p.scale)) / 2;
    p.top = (p.height - int(240 * p.scale)) / 2;

    // The banner, then the demo world through Load WLD.
    p.move(160, 100);
    p.key(XK_Return);
    pause(200);
    p.click(260, 140);
    for (const KeySym s : {XK_d, XK_e, XK_m, XK_o, XK_period, XK_w, XK_l, XK_d, XK_Return}) p.key(s);
    pause(300);

    std::vector<double> moves, paints;
    int missed = 0;
    for (int i = 0; i < 200; ++i) {
        const int column = 1 + i % 12, row = 1 + (i / 12) % 10;
        const double ms = p.timeChange(column * 16, row * 16, 16, 16, [&] { p.move(column * 16 + 8, row * 16 + 8); });
        if (ms < 0) ++missed; else moves.push_back(ms);
        pause(5);
    }
    // One cell, painted first with the current tile, then erased and painted in turn.
    const int cx = 5 * 16, cy = 8 * 16;
    p.click(cx + 8, cy + 8);
    for (int i = 0; i < 50; ++i) {
        const unsigned b = i % 2 ? 1 : 3;
        const double ms = p.timeChange(cx, cy, 16, 16, [&] { p.button(b, true); });
        if (ms < 0) ++missed; else paints.push_back(ms);
        p.button(b, false);
        XFlush(p.display);
        pause(20);
    }
    std::printf("frame_ms=%.2f move_ms=%.3f paint_ms=%.3f missed=%d\n", frameMs, median(moves),
                median(paints), missed);
    return end(0);
}
