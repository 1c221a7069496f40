/*
 * Moves a world's cells into a grid of another size. anchorByName looks a name up in one shared
 * table to get a side per axis, shift turns a side into an offset, and resizeCells adds both
 * offsets to every old position, copying what lands inside and counting the used cells that do
 * not.
 */
#include "pavmap/worlds/world_resize.h"

#include <utility>

#include "pavmap/worlds/cell_counts.h"

namespace pavmap {

namespace {

const std::vector<std::pair<std::string, Anchor>>& anchors() {
    static const std::vector<std::pair<std::string, Anchor>> table = {
        {"top-left", {Side::start, Side::start}},    {"top", {Side::middle, Side::start}},
        {"top-right", {Side::end, Side::start}},     {"left", {Side::start, Side::middle}},
        {"centre", {Side::middle, Side::middle}},    {"right", {Side::end, Side::middle}},
        {"bottom-left", {Side::start, Side::end}},   {"bottom", {Side::middle, Side::end}},
        {"bottom-right", {Side::end, Side::end}},
    };
    return table;
}

// Where old position 0 lands in the new grid. The middle is truncated toward
// zero, so that a shrink and the grow back to the old size meet again.
std::int32_t shift(std::int32_t oldSize, std::int32_t newSize, Side side) {
    switch (side) {
    case Side::start: return 0;
    // 10 columns to 7 gives -3 / 2 = -1 and 7 back to 10 gives 1; rounding down would give -2 and
    // 1, leaving the cells one off.
    case Side::middle: return (newSize - oldSize) / 2;
    case Side::end: return newSize - oldSize;
    }
    return 0;
}

}  // namespace

bool anchorByName(const std::string& name, Anchor& anchor) {
    // The match is exact, and an unknown name leaves anchor as it was.
    for (const auto& [known, value] : anchors())
        if (known == name) {
            anchor = value;
            return true;
        }
    return false;
}

const std::vector<std::string>& anchorNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& entry : anchors()) list.push_back(entry.first);
        return list;
    }();
    return names;
}

Resized resizeCells(const std::vector<std::uint8_t>& cells, std::uint16_t cols,
                    std::uint16_t rows, std::uint16_t newCols, std::uint16_t newRows,
                    Anchor anchor) {
    Resized out;
    out.cells.assign(std::size_t(newCols) * newRows, emptyCell);
    const std::int32_t dx = shift(cols, newCols, anchor.horizontal);
    const std::int32_t dy = shift(rows, newRows, anchor.vertical);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < cols; ++c) {
            const std::uint8_t cell = cells[std::size_t(r) * cols + std::size_t(c)];
            const std::int32_t x = c + dx, y = r + dy;
            // Tested while still signed, since offsets can be negative: shrinking 10 columns to 7
            // around the middle has dx = -1, so columns 1 to 7 land on 0 to 6 and columns 0, 8 and
            // 9 are dropped.
            if (x >= 0 && x < newCols && y >= 0 && y < newRows)
                out.cells[std::size_t(y) * newCols + std::size_t(x)] = cell;
            else if (cell != emptyCell)
                ++out.droppedUsed;
        }
    }
    return out;
}

}  // namespace pavmap
