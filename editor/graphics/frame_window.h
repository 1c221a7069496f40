// The 65 536-byte frame-buffer window's address rule, in one place for every
// drawing: pixel (x, y) lies at offset x + 320 * y taken modulo 65 536, and a run
// of n bytes from an offset covers the next n offsets modulo 65 536, so a run that
// reaches past the window's last byte goes on at offset 0. Each run helper moves a
// run with at most two block operations, one per side of the window's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace frame_window {

// Offset of pixel (x, y) by the window's 16-bit address rule.
inline std::uint16_t pixelOffset(std::uint16_t x, std::uint16_t y) {
    return static_cast<std::uint16_t>(x + std::uint32_t(platform::screenWidth) * y);
}

// The offset of the next row's pixel under the one at offset.
inline std::uint16_t nextRow(std::uint16_t offset) {
    return static_cast<std::uint16_t>(offset + platform::screenWidth);
}

// How many of the n bytes from offset lie before the window's end.
inline std::size_t firstPart(std::uint16_t offset, std::size_t n) {
    const std::size_t room = platform::windowSize - offset;
    return n < room ? n : room;
}

inline void fillRun(std::uint8_t* window, std::uint16_t offset, std::size_t n,
                    std::uint8_t value) {
    const std::size_t head = firstPart(offset, n);
    std::memset(window + offset, value, head);
    if (head < n) std::memset(window, value, n - head);
}

inline void xorBytes(std::uint8_t* p, std::size_t n, std::uint8_t value) {
    for (std::size_t i = 0; i < n; ++i) p[i] ^= value;
}

inline void xorRun(std::uint8_t* window, std::uint16_t offset, std::size_t n,
                   std::uint8_t value) {
    const std::size_t head = firstPart(offset, n);
    xorBytes(window + offset, head, value);
    if (head < n) xorBytes(window, n - head, value);
}

inline void readRun(const std::uint8_t* window, std::uint16_t offset, std::size_t n,
                    std::uint8_t* to) {
    const std::size_t head = firstPart(offset, n);
    std::memcpy(to, window + offset, head);
    if (head < n) std::memcpy(to + head, window, n - head);
}

inline void writeRun(std::uint8_t* window, std::uint16_t offset, std::size_t n,
                     const std::uint8_t* from) {
    const std::size_t head = firstPart(offset, n);
    std::memcpy(window + offset, from, head);
    if (head < n) std::memcpy(window, from + head, n - head);
}

// writeRows for any block: the rows of a size known when compiling for the
// common tile widths, the general row copy for the others, the wrapped runs for
// a block that reaches past the window's end.
void writeAnyRows(std::uint16_t offset, const std::uint8_t* rows, std::uint16_t w, std::uint16_t h);

// A square block of a size known when compiling: every row one or two moves,
// with no loop left.
template <std::uint32_t size>
[[gnu::always_inline]] inline void copySquare(std::uint8_t* to, const std::uint8_t* rows) {
#pragma GCC unroll 32
    for (std::uint32_t r = 0; r < size; ++r) std::memcpy(to + r * platform::screenWidth, rows + r * size, size);
}

// Whether the block's last row ends inside the window.
inline bool fitsBeforeEnd(std::uint32_t offset, std::uint32_t size) {
    return offset + (size - 1) * platform::screenWidth + size <= platform::windowSize;
}

// Copies h rows of w bytes, stored one after another from `rows`, to the window:
// row r goes to the run of w bytes from offset + 320 * r, wrapped like any run.
// The square tiles of 8, 16 and 32 pixels that lie before the window's end are
// copied right here, every other block by writeAnyRows.
[[gnu::always_inline]] inline void writeRows(std::uint16_t offset, const std::uint8_t* rows,
                                             std::uint16_t w, std::uint16_t h) {
    std::uint8_t* to = platform::frameBuffer() + offset;
    if (w == h) {
        if (w == 16 && fitsBeforeEnd(offset, 16)) return copySquare<16>(to, rows);
        if (w == 8 && fitsBeforeEnd(offset, 8)) return copySquare<8>(to, rows);
        if (w == 32 && fitsBeforeEnd(offset, 32)) return copySquare<32>(to, rows);
    }
    writeAnyRows(offset, rows, w, h);
}

}  // namespace frame_window
