#include "platform/sdl/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"
#include "platform/sdl/desktop.h"

namespace platform::sdl {
namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "pavonel: %s: %s\n", what, SDL_GetError());
    std::fflush(stdout);
    std::_Exit(1);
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
    desktop::beforeVideo();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // Without a display SDL falls back on drawing into memory, where nobody
    // would ever see the editor or answer it: that is no display either.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        fail("cannot open the display");
    }
    desktop::videoStarted(driver);
}

Screen::Screen() {
    int width = defaultWidth, height = defaultHeight;
    desktop::firstWindowSize(width, height);
    window_ = SDL_CreateWindow("Pavonel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
    desktop::realWindowSize(window_, width_, height_);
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
