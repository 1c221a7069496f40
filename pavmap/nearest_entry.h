// The palette entry nearest to a colour in OKLab, the lowest entry on a tie.
//
// A search of all 256 entries for every pixel would be too slow for dithering,
// where almost every pixel asks for a colour of its own. The space of sRGB's
// colours is cut into a grid of boxes, and each box keeps the few entries that
// can be nearest to some point inside it: those no farther from the box than
// the farthest point of the box is from the best single entry. A look-up
// then measures only those, and finds what the full search would.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pavmap/oklab.h"

namespace pavmap {

class NearestEntry {
public:
    explicit NearestEntry(const std::array<Lab, 256>& entries);

    // A colour outside the box around sRGB's colours is first moved to its
    // nearest point inside it (only a colour pushed by dithering can be).
    Lab clamped(const Lab& colour) const;
    // The entry nearest to `colour`, which must lie inside the box.
    std::uint8_t nearest(const Lab& colour) const;

private:
    static constexpr int cells = 24;  // along each axis
    int cellOf(const Lab& colour) const;

    std::array<Lab, 256> entries_;
    Lab low_, high_, scale_;
    // The candidates of each box, in rising order of entry, at
    // candidates_[start_[box]] up to candidates_[start_[box + 1]].
    std::vector<std::uint32_t> start_;
    std::vector<std::uint8_t> candidates_;
};

}  // namespace pavmap
