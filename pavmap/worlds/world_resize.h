// A new size for a world that keeps every cell at its column and row, the old
// grid placed in the new one by an anchor; new cells are empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavmap {

// Where the old grid sits in the new one, on each axis: at the start, in the
// middle, or at the end.
enum class Side : std::uint8_t { start, middle, end };

struct Anchor {
    Side horizontal = Side::start;
    Side vertical = Side::start;
};

// The anchors by name: top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right. False for any other name.
bool anchorByName(const std::string& name, Anchor& anchor);
// The names, for the help.
const std::vector<std::string>& anchorNames();

struct Resized {
    std::vector<std::uint8_t> cells;  // newCols x newRows
    std::uint32_t droppedUsed = 0;    // cells outside the new size that were not empty
};

Resized resizeCells(const std::vector<std::uint8_t>& cells, std::uint16_t cols,
                    std::uint16_t rows, std::uint16_t newCols, std::uint16_t newRows,
                    Anchor anchor);

}  // namespace pavmap
