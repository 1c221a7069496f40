// The frame-buffer primitives. Each one computes the offset of its top-left pixel
// and then works a whole row at a time; the next row starts 320 bytes further on,
// taken modulo 65 536 like every offset in the window.
#include "graphics/graphics.h"

#include "graphics/frame_window.h"
#include "platform/platform.h"

using namespace frame_window;

std::uint8_t drawColour = 255;

void setVideoMode(std::uint16_t mode) {
    platform::setMode(static_cast<std::uint8_t>(mode));
}

void fillRect(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
    std::uint8_t* const window = platform::frameBuffer();
    std::uint16_t row = pixelOffset(x, y);
    for (std::uint16_t r = 0; r < h; ++r, row = nextRow(row)) fillRun(window, row, w, drawColour);
}

// Outside the sizes the callers use: h = 0 or w = 0 draws nothing, and h = 1
// draws the single row of w pixels. Repeating any call changes nothing more.
void frameRect(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
    if (w == 0 || h == 0) return;
    std::uint8_t* const window = platform::frameBuffer();
    const std::uint8_t colour = drawColour;
    std::uint16_t row = pixelOffset(x, y);
    fillRun(window, row, w, colour);
    for (std::uint16_t r = 1; r + 1 < h; ++r) {
        row = nextRow(row);
        window[row] = colour;
        window[static_cast<std::uint16_t>(row + w - 1)] = colour;
    }
    if (h >= 2) fillRun(window, nextRow(row), w, colour);
}

// Outside the sizes the callers use: h = 0 or w = 0 changes nothing, and h = 1
// XORs the single row once, so that a one-pixel-high cell still shows its
// highlight. A second identical call restores the screen in every case.
void xorFrame(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
              std::uint16_t value) {
    if (w == 0 || h == 0) return;
    std::uint8_t* const window = platform::frameBuffer();
    const auto v = static_cast<std::uint8_t>(value);
    std::uint16_t row = pixelOffset(x, y);
    xorRun(window, row, w, v);
    for (std::uint16_t r = 1; r + 1 < h; ++r) {
        row = nextRow(row);
        // With w = 1 both are the same pixel, XORed twice and so unchanged.
        window[row] ^= v;
        window[static_cast<std::uint16_t>(row + w - 1)] ^= v;
    }
    if (h >= 2) xorRun(window, nextRow(row), w, v);
}

void getBlock(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
              ImageBlock* block) {
    block->width = w;
    block->height = h;
    const std::uint8_t* const window = platform::frameBuffer();
    std::uint8_t* to = block->pixels();
    std::uint16_t row = pixelOffset(x, y);
    for (std::uint16_t r = 0; r < h; ++r, row = nextRow(row), to += w) readRun(window, row, w, to);
}

// Rows that would fall below row 199 are neither drawn nor read. Outside the
// positions the callers use, a block put at y >= 200 draws nothing.
void putBlock(std::uint16_t x, std::uint16_t y, const ImageBlock* block) {
    const std::uint16_t w = block->width;
    const std::uint16_t h = block->height;
    if (y >= platform::screenHeight) return;
    const std::uint16_t rows = std::uint32_t(y) + h > platform::screenHeight
                                   ? static_cast<std::uint16_t>(platform::screenHeight - y)
                                   : h;
    std::uint8_t* const window = platform::frameBuffer();
    const std::uint8_t* from = block->pixels();
    std::uint16_t row = pixelOffset(x, y);
    for (std::uint16_t r = 0; r < rows; ++r, row = nextRow(row), from += w) writeRun(window, row, w, from);
}

void putPixel(std::uint16_t x, std::uint16_t y) {
    platform::frameBuffer()[pixelOffset(x, y)] = drawColour;
}

void clearScreen(std::uint16_t colour) {
    fillRun(platform::frameBuffer(), 0, platform::visibleSize, static_cast<std::uint8_t>(colour));
}
