/*
 * Tallies the cells by value in one pass, then splits the tallies at tileCount: with 3 tiles,
 * values 0 to 2 are used and 3 to 254 past the end.
 */
#include "pavmap/worlds/cell_counts.h"

#include <array>

namespace pavmap {

CellCounts countCells(const std::vector<std::uint8_t>& cells, std::uint32_t tileCount) {
    std::array<std::uint32_t, 256> histogram{};
    for (const std::uint8_t cell : cells) ++histogram[cell];
    CellCounts counts;
    for (unsigned value = 0; value < emptyCell; ++value)
        (value < tileCount ? counts.used : counts.pastEnd) += histogram[value];
    counts.empty = histogram[emptyCell];
    return counts;
}

}  // namespace pavmap
