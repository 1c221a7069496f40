#include "platform/sdl/screen.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace

void prepareVideo(Renderer renderer) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, renderer == Renderer::software ? "0" : "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
    // Without a display SDL falls back on drawing into memory, where nobody
    // would ever see the editor or answer it: that is no display either.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        SDL_SetError("no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        fail("cannot open the display");
    }
    if (std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(displayLost);
}

Screen::Screen(Renderer renderer) {
    window_ = SDL_CreateWindow("Pavonel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, defaultWidth,
                               defaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) fail("cannot open the window");
    Uint32 flags = renderer == Renderer::software ? SDL_RENDERER_SOFTWARE : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!renderer_) fail("cannot draw in the window");
    SDL_RenderSetLogicalSize(renderer_, logicalWidth, logicalHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    if (!texture_) fail("cannot draw in the window");
    SDL_ShowCursor(SDL_DISABLE);
}

Screen::~Screen() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void Screen::present(const std::uint8_t* frame, const std::uint8_t* dac, bool paletteChanged,
                     bool force) {
    bool frameChanged = !anythingShown_ || std::memcmp(frame, shown_, visibleSize) != 0;
    if (!frameChanged && !paletteChanged && !force) return;
    if (paletteChanged || !anythingShown_)
        for (int i = 0; i < 256; ++i)
            colours_[i] = 0xFF000000u | machine::widenComponent(dac[3 * i]) << 16 |
                          machine::widenComponent(dac[3 * i + 1]) << 8 |
                          machine::widenComponent(dac[3 * i + 2]);
    if (frameChanged || paletteChanged || !anythingShown_) convert(frame);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect picture{0, 0, logicalWidth, logicalHeight};
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    SDL_RenderPresent(renderer_);
}

void Screen::convert(const std::uint8_t* frame) {
    std::memcpy(shown_, frame, visibleSize);
    anythingShown_ = true;
    void* pixels;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < screenHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        const std::uint8_t* src = shown_ + y * screenWidth;
        for (int x = 0; x < screenWidth; ++x) row[x] = colours_[src[x]];
    }
    SDL_UnlockTexture(texture_);
}

void Screen::toggleFullScreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace platform::sdl
