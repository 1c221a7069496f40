// The picture of a tile set as a sheet, in the layout of sheet_layout.h, one
// row of palette indices at a time, reading one row of tiles at a time: the
// TIL file's own tiles first, then grey stand-ins up to `count` (for cells
// that name tiles past the end of the set), then padding.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "formats/til_file.h"
#include "pavmap/sheets/sheet_layout.h"

namespace pavmap {

struct TileSheet {
    SheetLayout layout;
    std::uint32_t count = 0;            // tiles in the sheet: own ones and stand-ins
    unsigned scale = 1;                 // each pixel repeated scale x scale times
    std::optional<std::uint8_t> grid;   // index of a one-pixel line between tiles

    std::uint32_t width(std::uint32_t tileW) const;
    std::uint32_t height(std::uint32_t tileH) const;
};

// Hands every row of the sheet, top to bottom, to `sink`; each is
// sheet.width(tiles.width()) indices. Throws Failure naming `path` when the
// tiles cannot be read.
void drawTileSheet(til::TilFile& tiles, const std::string& path, const TileSheet& sheet,
                   const std::function<void(const std::uint8_t*)>& sink);

}  // namespace pavmap
