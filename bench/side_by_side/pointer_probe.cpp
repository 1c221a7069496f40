// Drives a window of another program with the pointer, through the XTest
// extension, and watches what the program then draws into it, through the
// DAMAGE extension, for the side-by-side benchmark. Both commands work on the
// X display in $DISPLAY and on a window given by its id.
//
//   pointer_probe locate WINDOW PICTURE.ppm SX SY COLUMNS ROWS CELL
//     Waits up to 10 s for the top-left COLUMNS x ROWS cells (CELL x CELL
//     pixels each) of the picture to show in the window, every picture pixel
//     drawn SX x SY window pixels large, and prints "X Y": the place of the
//     picture's top-left corner in the window. The first and last pixel
//     column and row of every cell are left out of the comparison (a grid may
//     be drawn over them); the pointer must be out of the way.
//
//   pointer_probe run WINDOW X Y CELL_W CELL_H COLUMNS ROWS SECONDS sweep|drag PROGRAM-PID SERVER-PID
//     Moves the pointer over the COLUMNS x ROWS cells whose top-left corner is
//     at window pixel (X, Y), CELL_W x CELL_H window pixels each: to the middle
//     of the next cell every 8 ms (125 motions a second), row by row, right
//     along one row and left along the next, for SECONDS. With drag the left
//     button is held down from the start to the end. Prints one line:
//       steps=          motions sent
//       frames=         damage bursts seen: reports on the window whose server
//                       times are less than 2 ms apart are one frame
//       pixels=         the area of every damage report on the window (and its
//                       subwindows), added up: the pixels the program sent
//       cell_pixels=    the part of them inside the cells of the path
//       latency_median_ms= latency_p90_ms=
//                       from each motion sent to the next damage report that
//                       reaches the probe (motions with no report in the
//                       250 ms after the sweep are left out, and counted in
//                       unanswered=)
//       program_cpu_ms= server_cpu_ms=
//                       CPU time of every thread of each process during the
//                       SECONDS of motions
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "x_probe.h"
#include "process_cpu.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned> rgb;  // 0xRRGGBB a pixel
};

// A binary PPM (P6, 8 bits a component), as ImageMagick's convert writes it.
bool readPpm(const char* path, Picture& picture) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int most = 0;
    in >> magic >> picture.width >> picture.height >> most;
    in.get();
    if (!in || magic != "P6" || most != 255 || picture.width <= 0 || picture.height <= 0) return false;
    std::vector<unsigned char> bytes(3u * picture.width * picture.height);
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    if (!in) return false;
    picture.rgb.resize(bytes.size() / 3);
    for (std::size_t i = 0; i < picture.rgb.size(); ++i)
        picture.rgb[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
    return true;
}

struct Sample {
    int dx, dy;  // window offset from the picture's corner
    unsigned rgb;
};

// Where the samples all match the window's pixels, or false.
bool findPicture(XImage* image, const std::vector<Sample>& samples, int spanX, int spanY, int& atX,
                 int& atY) {
    auto pixel = [&](int x, int y) {
        return static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFF;
    };
    for (int y = 0; y + spanY <= image->height; ++y)
        for (int x = 0; x + spanX <= image->width; ++x) {
            bool all = true;
            for (const Sample& s : samples)
                if (pixel(x + s.dx, y + s.dy) != s.rgb) {
                    all = false;
                    break;
                }
            if (all) {
                atX = x;
                atY = y;
                return true;
            }
        }
    return false;
}

int locate(Display* display, Window window, char** argv) {
    Picture picture;
    if (!readPpm(argv[0], picture)) {
        std::fprintf(stderr, "pointer_probe: cannot read the picture %s\n", argv[0]);
        return 2;
    }
    const double sx = std::atof(argv[1]), sy = std::atof(argv[2]);
    const int columns = std::atoi(argv[3]), rows = std::atoi(argv[4]), cell = std::atoi(argv[5]);
    if (sx <= 0 || sy <= 0 || cell < 3 || columns * cell > picture.width || rows * cell > picture.height) {
        std::fprintf(stderr, "pointer_probe: the cells do not fit the picture\n");
        return 2;
    }
    std::vector<Sample> samples;
    for (int y = 0; y < rows * cell; ++y)
        for (int x = 0; x < columns * cell; ++x) {
            const int cx = x % cell, cy = y % cell;
            if (cx == 0 || cy == 0 || cx == cell - 1 || cy == cell - 1) continue;
            samples.push_back({static_cast<int>((x + 0.5) * sx), static_cast<int>((y + 0.5) * sy),
                               picture.rgb[y * picture.width + x]});
        }
    const int spanX = static_cast<int>(std::ceil(columns * cell * sx)),
              spanY = static_cast<int>(std::ceil(rows * cell * sy));
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    do {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, window, &a)) {
            if (XImage* image = XGetImage(display, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
                int x = 0, y = 0;
                const bool found = findPicture(image, samples, spanX, spanY, x, y);
                XDestroyImage(image);
                if (found) {
                    std::printf("%d %d\n", x, y);
                    return 0;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (Clock::now() < deadline);
    std::fprintf(stderr, "pointer_probe: the picture does not show in the window\n");
    return 1;
}

// Damage objects on the window and on every window inside it.
void watch(Display* display, Window window) {
    XDamageCreate(display, window, XDamageReportRawRectangles);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) watch(display, children[i]);
        if (children) XFree(children);
    }
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t rank = static_cast<std::size_t>(std::ceil(p * values.size()));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

int run(Display* display, Window window, char** argv) {
    const double x0 = std::atof(argv[0]), y0 = std::atof(argv[1]);
    const double cellW = std::atof(argv[2]), cellH = std::atof(argv[3]);
    const int columns = std::atoi(argv[4]), rows = std::atoi(argv[5]);
    const double seconds = std::atof(argv[6]);
    const bool drag = std::strcmp(argv[7], "drag") == 0;
    const pid_t program = std::atoi(argv[8]), server = std::atoi(argv[9]);
    int damageEvent = 0, damageError = 0, major = 0, minor = 0, eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError) ||
        !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "pointer_probe: the display lacks DAMAGE or XTest\n");
        return 2;
    }
    if (columns <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0 || seconds <= 0 ||
        (!drag && std::strcmp(argv[7], "sweep") != 0)) {
        std::fprintf(stderr, "pointer_probe: bad cells, time or mode\n");
        return 2;
    }
    Window child;
    int rootX = 0, rootY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);

    // Step k goes to the middle of cell k of the path, in screen coordinates.
    auto moveTo = [&](long k) {
        const long row = (k / columns) % rows;
        long column = k % columns;
        if (row % 2) column = columns - 1 - column;
        XTestFakeMotionEvent(display, -1, rootX + static_cast<int>(x0 + (column + 0.5) * cellW),
                             rootY + static_cast<int>(y0 + (row + 0.5) * cellH), CurrentTime);
    };
    moveTo(0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    watch(display, window);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    while (XPending(display)) {  // what the program drew before the start
        XEvent event;
        XNextEvent(display, &event);
    }

    const long steps = std::lround(seconds * 125);
    const auto period = std::chrono::microseconds(8000);
    std::vector<Clock::time_point> sent;
    std::vector<Clock::time_point> reports;
    sent.reserve(steps);
    long long pixels = 0, cellPixels = 0;
    long frames = 0;
    Time lastReport = 0;
    bool anyReport = false;
    const int fd = ConnectionNumber(display);
    auto take = [&](bool counted) {
        while (XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify) continue;
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            reports.push_back(Clock::now());
            if (!counted) continue;
            pixels += static_cast<long long>(damage.area.width) * damage.area.height;
            const long left = std::max<long>(damage.area.x, std::lround(x0)),
                       top = std::max<long>(damage.area.y, std::lround(y0)),
                       right = std::min<long>(damage.area.x + damage.area.width, std::lround(x0 + columns * cellW)),
                       bottom = std::min<long>(damage.area.y + damage.area.height, std::lround(y0 + rows * cellH));
            if (right > left && bottom > top) cellPixels += (right - left) * (bottom - top);
            if (!anyReport || damage.timestamp - lastReport >= 2) ++frames;
            anyReport = true;
            lastReport = damage.timestamp;
        }
    };
    auto waitUntil = [&](Clock::time_point due, bool counted) {
        for (;;) {
            take(counted);
            const auto now = Clock::now();
            if (now >= due) return;
            pollfd p{fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - now).count();
            poll(&p, 1, static_cast<int>((left + 999) / 1000));
        }
    };

    const auto start = Clock::now();
    const long long program0 = processCpuNs(program), server0 = processCpuNs(server);
    if (drag) XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (long k = 1; k <= steps; ++k) {
        waitUntil(start + (k - 1) * period, true);
        moveTo(k);
        XFlush(display);
        sent.push_back(Clock::now());
    }
    const auto end = start + steps * period;
    waitUntil(end, true);
    const long long program1 = processCpuNs(program), server1 = processCpuNs(server);
    waitUntil(end + std::chrono::milliseconds(250), false);
    if (drag) XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);

    std::vector<double> latencies;
    std::size_t next = 0;
    for (const auto& t : sent) {
        while (next < reports.size() && reports[next] < t) ++next;
        if (next == reports.size()) break;
        latencies.push_back(std::chrono::duration<double, std::milli>(reports[next] - t).count());
    }
    std::printf("steps=%ld frames=%ld pixels=%lld cell_pixels=%lld latency_median_ms=%.3f latency_p90_ms=%.3f "
                "unanswered=%zu program_cpu_ms=%.1f server_cpu_ms=%.1f\n",
                steps, frames, pixels, cellPixels, percentile(latencies, 0.5), percentile(latencies, 0.9),
                sent.size() - latencies.size(), (program1 - program0) / 1e6, (server1 - server0) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool locating = argc == 9 && std::strcmp(argv[1], "locate") == 0;
    const bool running = argc == 13 && std::strcmp(argv[1], "run") == 0;
    if (!locating && !running) {
        std::fprintf(stderr,
                     "usage: pointer_probe locate WINDOW PICTURE.ppm SX SY COLUMNS ROWS CELL\n"
                     "       pointer_probe run WINDOW X Y CELL_W CELL_H COLUMNS ROWS SECONDS sweep|drag "
                     "PROGRAM-PID SERVER-PID\n");
        return 2;
    }
    Display* display = openProbeDisplay("pointer_probe");
    if (!display) return 2;
    const Window window = std::strtoul(argv[2], nullptr, 0);
    const int status = locating ? locate(display, window, argv + 3) : run(display, window, argv + 3);
    XCloseDisplay(display);
    return status;
}
