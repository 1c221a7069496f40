// The picture's scale into the window against SDL's own software renderer at a
// logical size of 320 x 240, the way the window was first drawn: for windows
// of many sizes, every window pixel the same, bars included, and the window
// rectangle of a part of the picture exactly the pixels that show it.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host/letterbox.h"
#include "platform/sdl/picture_scale.h"

namespace {

using platform::FrameRect;
using platform::screenHeight;
using platform::screenWidth;

// A picture in which every pixel differs from its eight neighbours (index
// 7 x + 13 y), and a palette of 256 different colours, so that a sample one
// column or one row off shows.
struct Picture {
    std::vector<std::uint8_t> frame;
    std::uint32_t colours[256];  // 0xRRGGBB
    Picture() : frame(platform::visibleSize) {
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                frame[y * screenWidth + x] = static_cast<std::uint8_t>(7 * x + 13 * y);
        for (int i = 0; i < 256; ++i) colours[i] = 0x010101u * static_cast<std::uint32_t>(i) ^ 0x5A0000u;
    }
};

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
Surface windowSurface(int w, int h) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface};
}

// The window as SDL's renderer drew it: cleared black, the picture copied to
// the logical rectangle 320 x 240.
Surface drawnBySdl(const Picture& p, int w, int h) {
    Surface window = windowSurface(w, h);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window.get());
    SDL_RenderSetLogicalSize(renderer, platform::logicalWidth, platform::logicalHeight);
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             screenWidth, screenHeight);
    std::vector<std::uint32_t> argb(platform::visibleSize);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | p.colours[p.frame[i]];
    SDL_UpdateTexture(texture, nullptr, argb.data(), screenWidth * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect picture{0, 0, platform::logicalWidth, platform::logicalHeight};
    SDL_RenderCopy(renderer, texture, nullptr, &picture);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    return window;
}

std::uint32_t at(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x] &
           0xFFFFFF;
}

// A window of the given size drawn by the picture's scale, one rectangle of
// the picture after the other, on black.
Surface drawnByScale(const Picture& p, int w, int h, const std::vector<FrameRect>& parts) {
    Surface window = windowSurface(w, h);
    SDL_FillRect(window.get(), nullptr, 0);
    platform::sdl::PictureScale scale;
    scale.setBox(platform::letterbox(w, h));
    for (const FrameRect& part : parts) scale.draw(p.frame.data(), p.colours, part, window->pixels, window->pitch);
    return window;
}

struct Size {
    int w, h;
};
const Size sizes[] = {{960, 720}, {1200, 720}, {960, 900}, {320, 240}, {640, 480}, {961, 721},
                      {1280, 1024}, {1920, 1080}, {333, 250}, {1001, 700}, {700, 1001}, {321, 200},
                      {200, 150}, {97, 61}, {3, 2}, {2560, 1440}, {1366, 768}, {962, 719}};

TEST(PictureScale, WholeWindowMatchesSdlsRendererAtEverySize) {
    Picture p;
    for (Size s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        Surface want = drawnBySdl(p, s.w, s.h);
        Surface got = drawnByScale(p, s.w, s.h, {{0, 0, screenWidth, screenHeight}});
        int wrong = 0;
        for (int y = 0; y < s.h && wrong < 5; ++y)
            for (int x = 0; x < s.w && wrong < 5; ++x)
                if (at(got.get(), x, y) != at(want.get(), x, y)) {
                    ++wrong;
                    ADD_FAILURE() << "window pixel (" << x << ", " << y << ") is " << std::hex << at(got.get(), x, y)
                                  << ", not " << at(want.get(), x, y);
                }
    }
}

TEST(PictureScale, PartsDrawnAloneMakeTheSameWindowAndStayInTheirRectangles) {
    Picture p;
    const std::vector<FrameRect> parts = {{0, 0, 1, 1}, {319, 199, 1, 1}, {17, 33, 40, 9}, {250, 100, 70, 3},
                                          {0, 120, 320, 80}, {1, 0, 318, 120}};
    for (Size s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        Surface want = drawnBySdl(p, s.w, s.h);
        platform::sdl::PictureScale scale;
        scale.setBox(platform::letterbox(s.w, s.h));
        for (const FrameRect& part : parts) {
            Surface got = drawnByScale(p, s.w, s.h, {part});
            FrameRect r = scale.windowRect(part);
            // Inside the rectangle every pixel as SDL drew it; outside, nothing drawn.
            int wrong = 0;
            for (int y = 0; y < s.h && wrong < 3; ++y)
                for (int x = 0; x < s.w && wrong < 3; ++x) {
                    bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                    std::uint32_t expected = inside ? at(want.get(), x, y) : 0;
                    if (at(got.get(), x, y) != expected) {
                        ++wrong;
                        ADD_FAILURE() << "part " << part.x << "," << part.y << " " << part.width << "x"
                                      << part.height << ": window pixel (" << x << ", " << y << ") is " << std::hex
                                      << at(got.get(), x, y) << ", not " << expected;
                    }
                }
        }
    }
}

}  // namespace
