#include "platform/sdl/screen.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace platform::sdl {
namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "pavonel: %s: %s\n", what, SDL_GetError());
    std::fflush(stdout);
    _exit(1);
}

// The X server went away: nothing can be shown or asked any more. Xlib's own
// handler would call exit(), whose static destructors then talk to the dead
// display and wait on it for ever; end at once instead, saying why.
int displayLost(Display*) {
    std::fputs("pavonel: the connection to the display was lost\n", stderr);
    std::fflush(stdout);
    _exit(1);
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

// The size in pixels the window really has on the display. SDL's idea of it
// can differ: asked for full screen with no window manager to carry it out,
// SDL takes the screen's size while the X window keeps its own.
void realSize(SDL_Window* window, int& width, int& height) {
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

void prepareVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The window's surface in plain memory, sent with the display's own image
    // calls: a 320 x 200 picture presented only where it changed needs no GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A press needs no grab of our own: the display already sends the window
    // the motions of a drag that leaves it (X grabs the pointer implicitly),
    // and SDL's grab costs two waits for the server per click.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    // Before SDL starts: SDL passes the errors it does not expect on to the
    // handler it found, and puts that one back as it ends, when the late
    // wakeup's error comes in. Once only, so that it never chains to itself.
    if (const XErrorHandler was = XSetErrorHandler(lateWakeupOrError); was != lateWakeupOrError)
        previousErrorHandler = was;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    takeHangUpAsQuit();
    // Without a display SDL falls back on drawing into memory, where nobody
    // would ever see the editor or answer it: that is no display either.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        fail("cannot open the display");
    }
    if (std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(displayLost);
}

Screen::Screen() {
    window_ = SDL_CreateWindow("Pavonel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, defaultWidth,
                               defaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) fail("cannot open the window");
    SDL_Surface* s = surface();
    if (!s) fail("cannot draw in the window");
    fitToWindow(s);
    const char* present = std::getenv("PAVONEL_PRESENT");
    alwaysWhole_ = present && std::strcmp(present, "whole") == 0;
    SDL_ShowCursor(SDL_DISABLE);
}

Screen::~Screen() { SDL_DestroyWindow(window_); }

// The window's surface, made anew by SDL after a change of size. Only 32-bit
// pixels are drawn; a display of another depth gets none.
SDL_Surface* Screen::surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s && s->format->BytesPerPixel != 4) {
        SDL_SetError("the display has %d bits a pixel; 24 or 32 are needed", s->format->BitsPerPixel);
        return nullptr;
    }
    return s;
}

void Screen::present(const std::uint8_t* frame, const std::uint8_t* dac, bool paletteChanged,
                     bool whole) {
    SDL_Surface* s = surface();
    if (!s) return;
    const ShownFrame::Changes changes = shown_.take(frame, dac, paletteChanged, whole, [s](Uint8 r, Uint8 g, Uint8 b) {
        return SDL_MapRGB(s->format, r, g, b);
    });
    if (changes.count == 0) return;
    if (changes.whole || alwaysWhole_) {
        presentWhole(s);
        return;
    }
    SDL_Rect rects[maxFrameChanges];
    for (int i = 0; i < changes.count; ++i) {
        scale_.draw(shown_.pixels(), shown_.colours(), changes.rects[i], s->pixels, s->pitch);
        FrameRect w = scale_.windowRect(changes.rects[i]);
        rects[i] = {w.x, w.y, w.width, w.height};
    }
    SDL_UpdateWindowSurfaceRects(window_, rects, changes.count);
}

// The whole window anew: bars and picture, for the size the window has now.
void Screen::presentWhole(SDL_Surface* s) {
    fitToWindow(s);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    scale_.draw(shown_.pixels(), shown_.colours(), {0, 0, screenWidth, screenHeight}, s->pixels, s->pitch);
    SDL_Rect all{0, 0, width_, height_};
    SDL_UpdateWindowSurfaceRects(window_, &all, 1);
}

// The picture's place for the window's real size, within the surface SDL gives.
void Screen::fitToWindow(SDL_Surface* s) {
    width_ = s->w;
    height_ = s->h;
    realSize(window_, width_, height_);
    int points = 0, unused = 0;
    SDL_GetWindowSize(window_, &points, &unused);
    pixelsPerPoint_ = points > 0 ? static_cast<float>(s->w) / points : 1;
    scale_.setBox(letterbox(width_, height_));
}

LogicalPoint Screen::pointer(int x, int y) const { return logicalPoint(scale_.box(), x, y, pixelsPerPoint_); }

void Screen::toggleFullScreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform::sdl
