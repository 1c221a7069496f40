// Mapping the colours of a picture to the editor's 256 palette entries.
//
// Exact: a colour maps to the lowest entry of exactly that red, green and
// blue, and a colour that no entry has is a miss. Nearest: every colour maps
// to the entry at the smallest squared distance (dr² + dg² + db², in 8-bit
// components), the lowest such entry on a tie; a pixel whose colour was not
// exact counts as moved. In both, a pixel of alpha 0 (or of the colour key,
// when one is set) takes the transparent index; any other alpha is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pavmap/png_sheet.h"

namespace pavmap {

// The palette as a picture shows it: red, green, blue of each entry in 8 bits.
using Palette8 = std::array<std::uint8_t, 768>;

class PaletteMatch {
public:
    PaletteMatch(const Palette8& palette, bool nearest, std::uint8_t transparentIndex,
                 std::optional<Rgba> colourKey = std::nullopt);

    // The entry for one opaque colour, or -1 for a miss.
    int indexOf(std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Maps `n` RGBA pixels to entries. `rounded` (may be null) flags pixels
    // whose colour was rounded on the way in: a miss when exact, moved when
    // nearest. Returns the first missing pixel, or -1 when all mapped.
    std::int64_t mapRgba(const std::uint8_t* rgba, const std::uint8_t* rounded, std::uint32_t n,
                         std::uint8_t* out);

    // Takes the palette of an indexed picture. Its entry i keeps index i when
    // it is our entry i's colour, so that a picture in our own palette keeps
    // its indices even where two entries share a colour; any other entry is
    // matched by its colour.
    void useEntries(const std::vector<Rgba>& entries);
    // Maps `n` indices of that picture; returns the first pixel that is past
    // its palette or whose entry has no match, or -1.
    std::int64_t mapIndices(const std::uint8_t* indices, std::uint32_t n, std::uint8_t* out);

    // True when the picture's palette is ours, every index mapping to itself.
    bool keepsIndices() const { return identity_; }

    // Pixels given a nearest entry in place of their own colour.
    std::uint64_t moved() const { return moved_; }

private:
    struct Mapping {
        std::int16_t index;  // -1 for a miss
        bool moved;
    };
    struct Slot {
        std::uint32_t key;  // colour + 1, 0 for a free slot
        Mapping value;
    };
    Slot& slotFor(std::uint32_t rgb);
    Mapping lookUp(std::uint32_t rgb);
    Mapping mapPixel(std::uint32_t rgb, std::uint8_t alpha);

    Palette8 palette_;
    bool nearest_;
    std::uint8_t transparent_;
    std::int64_t key_;  // 0xRRGGBB, or -1 for none

    // Every colour seen so far, by 0xRRGGBB, in an open-addressing table whose
    // size is a power of two; starts with the palette's own colours.
    std::vector<Slot> slots_;
    std::size_t used_ = 0;

    std::array<Mapping, 256> entries_{};
    std::size_t entryCount_ = 0;
    // The same, for the loop over a row: the index of each of the 256 possible
    // values, whether any value maps nowhere (past the palette or a miss),
    // moves, or keeps its own index for every value.
    std::array<std::uint8_t, 256> lut_{};
    bool anyBad_ = false, anyMoved_ = false, identity_ = false;
    std::uint64_t moved_ = 0;
};

}  // namespace pavmap
