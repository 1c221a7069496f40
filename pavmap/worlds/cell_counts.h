// How a world's cells divide between tiles of its set, empty cells and tile
// numbers past the end of the set.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/wld_file.h"

namespace pavmap {

using wld::emptyCell;

struct CellCounts {
    std::uint32_t used = 0;     // a tile of the set
    std::uint32_t empty = 0;    // 255
    std::uint32_t pastEnd = 0;  // a tile number not below the set's count
};

CellCounts countCells(const std::vector<std::uint8_t>& cells, std::uint32_t tileCount);

}  // namespace pavmap
