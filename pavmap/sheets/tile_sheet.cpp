/*
 * Draws a tile set as picture rows, one row of tiles at a time. Each round reads the file's tiles
 * into a strip, fills the places the file has no tile for, then walks the strip line by line to
 * build rows for the sink. The line buffer is sized by the same span formula that callers get from
 * width, so the pixels written for a row must add up to it exactly.
 */
#include "pavmap/sheets/tile_sheet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_picture.h"

namespace pavmap {

namespace {

// `grid` counts as 1, and the line after the last tile is taken off again: 4 tiles of 16 at scale
// 2 give 4 * 33 - 1 = 131.
std::uint32_t span(std::uint32_t n, std::uint32_t size, unsigned scale, bool grid) {
    return n * (size * scale + grid) - grid;
}

}  // namespace

std::uint32_t TileSheet::width(std::uint32_t tileW) const {
    return span(layout.columns, tileW, scale, grid.has_value());
}

std::uint32_t TileSheet::height(std::uint32_t tileH) const {
    return span(layout.rows, tileH, scale, grid.has_value());
}

void drawTileSheet(til::TilFile& tiles, const std::string& path, const TileSheet& sheet,
                   const std::function<void(const std::uint8_t*)>& sink) {
    const std::uint32_t tileW = tiles.width(), tileH = tiles.height();
    const std::uint32_t size = tileW * tileH;
    const std::uint32_t columns = sheet.layout.columns;
    const std::uint32_t own = std::min(tiles.count(), sheet.count);
    const unsigned scale = sheet.scale;
    std::vector<std::uint8_t> line(sheet.width(tileW));
    const std::vector<std::uint8_t> gridLine(sheet.grid ? line.size() : 0, sheet.grid.value_or(0));
    std::vector<std::uint8_t> strip;
    for (std::uint32_t r = 0; r < sheet.layout.rows; ++r) {
        const std::uint32_t first = r * columns;
        const std::uint32_t mine = first < own ? std::min(columns, own - first) : 0;
        strip = readTiles(tiles, path, first, mine);
        strip.resize(std::size_t(columns) * size);
        for (std::uint32_t k = mine; k < columns; ++k) {
            std::uint8_t* tile = strip.data() + std::size_t(k) * size;
            if (first + k < sheet.count) {
                std::fill(tile, tile + size, missingTileIndex);
            } else {
                for (std::uint32_t y = 0; y < tileH; ++y)
                    for (std::uint32_t x = 0; x < tileW; ++x) tile[y * tileW + x] = paddingIndex(x, y);
            }
        }
        for (std::uint32_t y = 0; y < tileH; ++y) {
            std::uint8_t* out = line.data();
            for (std::uint32_t k = 0; k < columns; ++k) {
                const std::uint8_t* source = strip.data() + std::size_t(k) * size + y * tileW;
                if (scale == 1) {
                    std::memcpy(out, source, tileW);
                    out += tileW;
                } else {
                    for (std::uint32_t x = 0; x < tileW; ++x, out += scale)
                        std::memset(out, source[x], scale);
                }
                if (sheet.grid && k + 1 < columns) *out++ = *sheet.grid;
            }
            // The same buffer serves every row, so the sink must be done with it when it returns.
            for (unsigned s = 0; s < scale; ++s) sink(line.data());
        }
        if (sheet.grid && r + 1 < sheet.layout.rows) sink(gridLine.data());
    }
}

}  // namespace pavmap
