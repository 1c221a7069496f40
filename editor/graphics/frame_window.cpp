#include "graphics/frame_window.h"

namespace frame_window {
namespace {

// Copies one short row inline: tile rows are a few dozen bytes at most, too
// short for a library call to pay for itself. The last piece of a row overlaps
// the one before it, so a row takes at most a couple of wide moves.
inline void copyRow(std::uint8_t* to, const std::uint8_t* from, std::uint32_t n) {
    if (n >= 16) {
        for (std::uint32_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else {
        for (std::uint32_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The rows of a block w pixels wide, for a width known when compiling.
template <std::uint32_t w>
void copyRows(std::uint8_t* to, const std::uint8_t* rows, std::uint16_t h) {
#pragma GCC unroll 4
    for (; h > 0; --h, rows += w, to += platform::screenWidth) std::memcpy(to, rows, w);
}

}  // namespace

void writeAnyRows(std::uint16_t offset, const std::uint8_t* rows, std::uint16_t w, std::uint16_t h) {
    std::uint8_t* window = platform::frameBuffer();
    if (offset + std::uint32_t(h - 1) * platform::screenWidth + w <= platform::windowSize) {
        // The whole block lies before the end of the window.
        std::uint8_t* to = window + offset;
        switch (w) {
        case 8: copyRows<8>(to, rows, h); break;
        case 16: copyRows<16>(to, rows, h); break;
        case 32: copyRows<32>(to, rows, h); break;
        default:
            for (; h > 0; --h, rows += w, to += platform::screenWidth) copyRow(to, rows, w);
        }
        return;
    }
    for (; h > 0; --h, rows += w, offset = nextRow(offset)) writeRun(window, offset, w, rows);
}

}  // namespace frame_window
