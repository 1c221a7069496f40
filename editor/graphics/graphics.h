// Drawing into the 320 x 200 frame buffer: the drawing colour, the mode switch
// and the rectangle and block primitives. Offsets follow the window's 16-bit
// address rule: x + 320 * y taken modulo 65 536, so a shape past the right edge
// goes on at the left of the next row and past the window's end wraps to its top.
// Only putBlock clips, at the bottom edge. Callers hide the cursor around drawing.
#pragma once

#include <cstddef>
#include <cstdint>

// The colour with which fillRect, frameRect, putPixel and the text operations
// paint. 255 at start-up; it keeps the last value assigned to it.
extern std::uint8_t drawColour;

// A saved screen rectangle: width, height, then width * height pixels row by row.
// Its storage is imageBlockSize(width, height) bytes, allocated by its user.
struct ImageBlock {
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t* pixels() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    const std::uint8_t* pixels() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};
static_assert(sizeof(ImageBlock) == 4);

constexpr std::size_t imageBlockSize(std::uint16_t w, std::uint16_t h) {
    return sizeof(ImageBlock) + std::size_t(w) * h;
}

void setVideoMode(std::uint16_t mode);
void fillRect(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h);
void frameRect(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h);
void xorFrame(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
              std::uint16_t value);
void getBlock(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
              ImageBlock* block);
void putBlock(std::uint16_t x, std::uint16_t y, const ImageBlock* block);
void putPixel(std::uint16_t x, std::uint16_t y);
void clearScreen(std::uint16_t colour);
