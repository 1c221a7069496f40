// The palette entry nearest to a colour by the straight-line distance in
// CIELab (ΔE76), the lowest entry on a tie.
//
// A search of all 256 entries for every pixel would be too slow for dithering,
// where almost every pixel asks for a colour of its own. The space of sRGB's
// colours is cut into a grid of boxes, and each box keeps the few entries that
// can be nearest to some point inside it: those no farther from the box than
// the farthest point of the box is from the best single entry. A look-up
// then measures only those, and finds what the full search would. A box's
// entries are found when a colour first falls in it, so that a fine grid
// costs only the boxes a picture's colours visit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pavmap/colour/cielab.h"

namespace pavmap {

class NearestEntry {
public:
    explicit NearestEntry(const std::array<Lab, 256>& entries);

    // A colour outside the box around sRGB's colours is first moved to its
    // nearest point inside it (only a colour pushed by dithering can be).
    Lab clamped(const Lab& c) const {
        return {std::clamp(c.L, low_.L, high_.L), std::clamp(c.a, low_.a, high_.a),
                std::clamp(c.b, low_.b, high_.b)};
    }

    // The entry nearest to `colour`, which must lie inside the box. Always
    // inlined: dithering asks it for almost every pixel, and a call there
    // costs about a sixth of the time.
    [[gnu::always_inline]] std::uint8_t nearest(const Lab& colour) {
        const std::size_t cell = cellOf(colour);
        std::uint32_t box = boxes_[cell];
        if (box == unknown) box = findCandidates(cell);
        std::uint8_t best = 0;
        float bestSq = 3.4e38f;
        const std::uint8_t* at = candidates_.data() + (box >> 8);
        const std::uint8_t* end = at + (box & 255) + 1;
        // Without branches, four at a time: which candidate wins, and how
        // many a box has, are hard to foretell.
        do {
            for (int k = 0; k < 4; ++k) {
                const float d = squaredDistance(colour, entries_[at[k]]);
                const bool nearer = d < bestSq;
                bestSq = nearer ? d : bestSq;
                best = nearer ? at[k] : best;
            }
            at += 4;
        } while (at != end);
        return best;
    }

private:
    // Along L, a and b: boxes about as long on every side (CIELab's a and b
    // span about twice what L does), small enough that most hold only four
    // candidates, and a table of them (under 700 KiB) that stays in the
    // cache, which every look-up reads.
    static constexpr int cellsL = 36, cellsA = 66, cellsB = 72;
    static constexpr std::uint32_t unknown = 0xffffffff;
    // Finds the candidates of a box; returns its place in boxes_.
    std::uint32_t findCandidates(std::size_t cell);
    // Of a colour inside the box.
    std::size_t cellOf(const Lab& c) const {
        const auto axis = [](float v, float lo, float scale) { return std::size_t(int((v - lo) * scale)); };
        return (axis(c.L, low_.L, scale_.L) * cellsA + axis(c.a, low_.a, scale_.a)) * cellsB +
               axis(c.b, low_.b, scale_.b);
    }

    std::array<Lab, 256> entries_;
    Lab low_, high_, scale_;
    Lab size_;  // of a box
    // The candidates of each box, in rising order of entry, the last repeated
    // up to a multiple of four (a repeat never wins, being no nearer):
    // boxes_[box] is first << 8 | (count - 1), the first at
    // candidates_[first]; `unknown` until found. Each box has four candidates
    // at least, and all of them together fewer than 2^24.
    std::vector<std::uint32_t> boxes_;
    std::vector<std::uint8_t> candidates_;
};

}  // namespace pavmap
