// The editor's 256-colour palette, shared by everything that shows or writes
// its colours: the editor loads it into the DAC, the tools put it into the
// pictures they write.
#pragma once

#include <array>
#include <cstdint>

// 256 entries of red, green, blue, each a 6-bit intensity 0..63 (the DAC's
// range), entry 0 first.
extern const std::uint8_t builtinPalette[768];

namespace palette {

inline constexpr unsigned entries = 256;

// A 6-bit DAC component widened to 8 bits, as the window shows it: 0 stays 0,
// 63 becomes 255, and the steps between are rounded to the nearest.
constexpr std::uint8_t widenComponent(std::uint8_t c) {
    return static_cast<std::uint8_t>((c * 255 + 31) / 63);
}

// The palette as a picture shows it: red, green, blue of each entry in 8 bits.
using Widened = std::array<std::uint8_t, 3 * entries>;

// A 768-byte table of 6-bit components widened to 8 bits, entry by entry.
Widened widened(const std::uint8_t* table);

}  // namespace palette
