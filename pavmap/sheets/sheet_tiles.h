// Cutting a PNG sheet into TIL tiles: the tiles lie on a grid, read left to
// right and top to bottom, their colours mapped to palette indices. Pixels
// outside the tiles (margins, spacing, a cropped remainder, unused places of
// the last row) are never looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "pavmap/colour/palette_match.h"
#include "pavmap/png/png_sheet.h"

namespace pavmap {

// Tile k stands at column k % columns and row k / columns; the first at
// (margin, margin), the others `spacing` pixels apart.
struct SheetGrid {
    std::uint32_t tileW = 0, tileH = 0;  // 1 to 255 each
    std::uint32_t columns = 0;
    std::uint32_t count = 0;
    std::uint32_t margin = 0, spacing = 0;

    std::uint32_t tileBytes() const { return tileW * tileH; }
    // The pixels from the sheet's corner to the far edge of the last tiles.
    std::uint64_t spanW() const;
    std::uint64_t spanH() const;
};

// Reads the grid's tiles from the sheet (refused when too small for them) and
// hands them to `out` in TIL order, a row of tiles (at most `columns`) at a
// time. Throws Failure naming the sheet, the pixel and its colour when a
// pixel has no palette entry, or when the sheet's data is broken.
void cutTiles(PngSheet& sheet, const std::string& sheetName, const SheetGrid& grid,
              PaletteMatch& match,
              const std::function<void(const std::uint8_t* tiles, std::size_t bytes)>& out);

}  // namespace pavmap
