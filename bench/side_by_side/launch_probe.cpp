// Launches a windowed program on the X display in $DISPLAY and measures, for
// the side-by-side benchmark, the same three figures for every program:
//
//   frame_ms     time from the launch to the first picture in its window: the
//                first moment a pixel of the mapped top-level window (sampled
//                at five points) is no longer black. The server must run with
//                a black root window (Xvfb -br), so that an unpainted window
//                reads black.
//   map_ms       time from the launch to the mapping of that window (shown, for
//                telling the window's opening from the program's first drawing).
//   rss_kb       resident memory 3 s after the launch (VmRSS).
//   idle_cpu_ms  CPU time of all its threads from 3 s to 13 s after the launch.
//
// With --key, once the first picture is there the pointer is moved into the
// window and Return is typed (xdotool), as a user dismisses a start-up banner,
// so that the idle period is spent with the main screen up. The program is
// then ended with SIGTERM. Prints one line: frame_ms=... map_ms=... rss_kb=... idle_cpu_ms=...
//
// usage: launch_probe [--key] -- PROGRAM [ARGS...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "x_probe.h"
#include "process_cpu.h"
#include "quiet_child.h"

namespace {

// Resident set of the process, in KiB, or -1.
long rssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void sleepUntil(Clock::time_point t) { std::this_thread::sleep_until(t); }

}  // namespace

int main(int argc, char** argv) {
    bool key = false;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--key") == 0) key = true;
        else if (std::strcmp(argv[first], "--") == 0) { ++first; break; }
        else break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: launch_probe [--key] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = openProbeDisplay("launch_probe");
    if (!display) return 2;
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point t0 = Clock::now();
    const pid_t pid = startQuietChild(argv + first);
    if (pid < 0) {
        std::perror("launch_probe: fork");
        return 2;
    }

    const FirstPicture shown = waitForFirstPicture(display, root, t0, pid, "launch_probe", argv[first]);
    if (shown.frameMs < 0) return 1;
    const XWindowAttributes& where = shown.where;

    if (key) {
        const std::string command = "xdotool mousemove " +
                                    std::to_string(where.x + where.width / 2) + " " +
                                    std::to_string(where.y + where.height / 2) + " key Return";
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "launch_probe: xdotool failed\n");
    }

    sleepUntil(t0 + std::chrono::seconds(3));
    const long rss = rssKb(pid);
    const long long cpu0 = processCpuNs(pid);
    sleepUntil(t0 + std::chrono::seconds(13));
    const long long cpu1 = processCpuNs(pid);

    // Once waitpid has reaped it the number may belong to another process: it
    // is killed only while it is known to be ours.
    kill(pid, SIGTERM);
    bool reaped = false;
    for (int i = 0; i < 500 && !reaped; ++i) {
        reaped = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(display);
    std::printf("frame_ms=%.1f map_ms=%.1f rss_kb=%ld idle_cpu_ms=%.2f\n", shown.frameMs, shown.mapMs, rss,
                (cpu1 - cpu0) / 1e6);
    return 0;
}
