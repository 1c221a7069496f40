// Floods the X display in $DISPLAY with pointer input through the XTest
// extension, as a frantic user or a broken device would: MOVES motions over
// the rectangle X Y W H of the screen with CLICKS clicks of the left button
// spread evenly among them, all sent within SECONDS (as fast as the server
// takes them when that is sooner). Prints the time the sending took.
//
//   pointer_flood X Y W H MOVES CLICKS SECONDS
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: pointer_flood X Y W H MOVES CLICKS SECONDS\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), w = std::atoi(argv[3]), h = std::atoi(argv[4]);
    const long moves = std::atol(argv[5]), clicks = std::atol(argv[6]);
    const double seconds = std::atof(argv[7]);
    Display* display = XOpenDisplay(nullptr);
    if (!display || w <= 0 || h <= 0 || moves <= 0) {
        std::fprintf(stderr, "pointer_flood: no display or a bad rectangle\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const long every = clicks > 0 ? moves / clicks : moves + 1;
    long clicked = 0;
    for (long i = 0; i < moves; ++i) {
        // A zigzag over the rectangle, a few pixels a step.
        const long step = i * 7;
        const int px = x + static_cast<int>(step % w), py = y + static_cast<int>((step / w * 5) % h);
        XTestFakeMotionEvent(display, -1, px, py, CurrentTime);
        if (clicked < clicks && (i + 1) % every == 0) {
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            ++clicked;
        }
        if (i % 1000 == 999) {
            XFlush(display);
            // Paced so that the whole flood takes the time given, no more.
            const auto due = start + std::chrono::duration<double>(seconds * (i + 1) / moves);
            std::this_thread::sleep_until(due);
        }
    }
    XSync(display, False);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    XCloseDisplay(display);
    std::printf("sent %ld moves and %ld clicks in %.2f s\n", moves, clicked, took);
    return 0;
}
