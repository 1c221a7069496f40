// How a tile set is laid out as a sheet, for Tiled and for pictures: tile k
// at column k % columns, row k / columns.
//
// A sheet whose grid has more places than tiles offers the places past the
// last tile to be painted with, in Tiled and the like. So the number of
// columns is always a divisor of the tile count: of those that keep the sheet
// at most maxSheetWidth pixels wide, the one nearest to the columns of a
// square sheet (13 tiles make a 13 x 1 sheet, 12 of 16 x 16 a 4 x 3 one).
// One column always fits, a tile being at most 255 pixels wide, so only a
// picture given its own columns has padding: places past the last tile,
// drawn in a pattern no drawing uses.
#pragma once

#include <cstdint>

namespace pavmap {

inline constexpr std::uint32_t maxSheetWidth = 4096;

struct SheetLayout {
    std::uint32_t columns = 0, rows = 0;
    std::uint64_t places() const { return std::uint64_t(columns) * rows; }
};

// The layout of `count` tiles (at least 1) of tileW x tileH pixels.
SheetLayout sheetLayout(std::uint32_t count, std::uint32_t tileW, std::uint32_t tileH);

// `columns` given, the rows that hold `count` tiles.
SheetLayout sheetLayoutWithColumns(std::uint32_t count, std::uint32_t columns);

// The padding of a place past the last tile: a checkerboard of magenta and
// black, pixel (x, y) of a padding place.
inline constexpr std::uint8_t paddingIndex(std::uint32_t x, std::uint32_t y) {
    return (x + y) % 2 ? 183 : 226;
}

}  // namespace pavmap
