// The SDL window that shows the 320 x 200 frame: 4:3 aspect correction through
// a logical size of 320 x 240, letterboxed, nearest-neighbour scaling.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"

namespace platform::sdl {

// How the picture reaches the window. Software renders on the window surface
// (SDL_FRAMEBUFFER_ACCELERATION off), accelerated uses SDL's default renderer.
enum class Renderer { software, accelerated };
// The one the editor uses, chosen by measurement (bench/present).
inline constexpr Renderer chosenRenderer = Renderer::software;

inline constexpr int defaultWidth = 960;
inline constexpr int defaultHeight = 720;
inline constexpr int logicalWidth = 320;
inline constexpr int logicalHeight = 240;

// A pointer position in logical coordinates mapped to the driver's units,
// clamped to the picture: x even from 0 to 638, y from 0 to 199.
struct DriverPoint {
    int x, y;
};
constexpr DriverPoint driverPoint(int logicalX, int logicalY) {
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    int column = clamp(logicalX, screenWidth - 1);
    int row = clamp(logicalY * screenHeight / logicalHeight, screenHeight - 1);
    return {2 * column, row};
}

class Screen {
public:
    // Opens the window "Pavonel"; SDL's video must be initialised (with the
    // renderer's hints set, see prepareVideo). Ends the program with a message
    // when the window or its renderer cannot be made.
    explicit Screen(Renderer renderer);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Shows the frame when it or the palette changed since the last time, or
    // when the window needs repainting (force).
    void present(const std::uint8_t* frame, const std::uint8_t* dac, bool paletteChanged, bool force);
    void toggleFullScreen();

private:
    void convert(const std::uint8_t* frame);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::uint32_t colours_[256] = {};  // the DAC as ARGB8888
    std::uint8_t shown_[visibleSize] = {};
    bool anythingShown_ = false;
};

// Initialises SDL's video with the hints the renderer needs. Ends the program
// with a message when there is no display.
void prepareVideo(Renderer renderer);

}  // namespace platform::sdl
