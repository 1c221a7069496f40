// The SDL backend on an X display: Xlib's error handlers, the window's real
// size, and the hang-up of the terminal that started the editor.
#include "platform/sdl/desktop.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::sdl::desktop {
namespace {

// The X server went away: nothing can be shown or asked any more. Xlib's own
// handler would call exit(), whose static destructors then talk to the dead
// display and wait on it for ever; end at once instead, saying why.
int displayLost(Display*) {
    std::fputs("pavonel: the connection to the display was lost\n", stderr);
    std::fflush(stdout);
    std::_Exit(1);
}

// SDL ends a wait for events by sending its own window a message over a second
// connection to the display. One sent as the window closes can reach the
// server after the window is gone, on a busy machine: there is nobody left to
// wake, and the error it draws would end the program through Xlib's handler.
// That error alone is let pass; every other goes to the handler there was.
XErrorHandler previousErrorHandler = nullptr;

int lateWakeupOrError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

// SDL turns SIGINT and SIGTERM into a quit request, which asks to save a
// modified world. A hang-up (the terminal that started the editor went away)
// would end it at once: it is passed on as SIGTERM, whose handler only notes it.
void hangUp(int) { raise(SIGTERM); }

void takeHangUpAsQuit() {
    struct sigaction action {};
    if (sigaction(SIGHUP, nullptr, &action) != 0 || action.sa_handler != SIG_DFL) return;  // kept ignored
    action.sa_handler = hangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

void beforeVideo() {
    // Before SDL starts: SDL passes the errors it does not expect on to the
    // handler it found, and puts that one back as it ends, when the late
    // wakeup's error comes in. Once only, so that it never chains to itself.
    if (const XErrorHandler was = XSetErrorHandler(lateWakeupOrError); was != lateWakeupOrError)
        previousErrorHandler = was;
}

void videoStarted(const char* driver) {
    takeHangUpAsQuit();
    if (std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(displayLost);
}

// X has no scale factor of its own for programs to size by.
void firstWindowSize(int&, int&) {}

// SDL's idea of the size can differ from the window's: asked for full screen
// with no window manager to carry it out, SDL takes the screen's size while the
// X window keeps its own.
void realWindowSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
            width = std::min(width, attributes.width);
            height = std::min(height, attributes.height);
        }
    }
}

}  // namespace platform::sdl::desktop
