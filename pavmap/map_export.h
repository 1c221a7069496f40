// A world as a Tiled orthogonal map: one tile layer named after the world, in
// CSV, whose global tile ids are cell + 1 (an empty cell is 0), and one
// tileset embedded in the map whose image is a PNG sheet of the tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavmap {

// Tiles per row of the sheet.
inline constexpr std::uint32_t sheetColumns = 16;
// The tileset property that holds how many of the sheet's tiles are the TIL
// file's own: grey tiles may follow them, drawn for cells that name tiles past
// the end of the set, and Tiled, saving the map again, counts every tile of
// the sheet's grid, the black rest of its last row included.
inline constexpr const char* tilCountProperty = "tilTileCount";

// The map property that holds the name the world gives its tile set, so that
// an import writes the tile set under that name again.
inline constexpr const char* tilTileSetProperty = "tilTileSet";

struct ExportedMap {
    std::string layerName;
    std::uint16_t cols = 0, rows = 0;
    const std::vector<std::uint8_t>* cells = nullptr;
    std::uint8_t tileW = 0, tileH = 0;
    std::string tilesetName;
    std::string tileSetName;      // as the world names it; "" for none
    std::string image;            // the sheet, relative to the map
    std::uint32_t tileCount = 0;  // tiles in the sheet
    std::uint32_t tilTiles = 0;   // of which the TIL file's own

    std::uint32_t columns() const { return tileCount < sheetColumns ? tileCount : sheetColumns; }
    std::uint32_t sheetRows() const { return (tileCount + sheetColumns - 1) / sheetColumns; }
    std::uint32_t imageWidth() const { return columns() * tileW; }
    std::uint32_t imageHeight() const { return sheetRows() * tileH; }
};

// The map as TMX (XML) text and as JSON text.
std::string tmxText(const ExportedMap& map);
std::string tmjText(const ExportedMap& map);

// Names and paths are bytes; XML and JSON text is UTF-8, so a byte sequence
// that is not UTF-8 is replaced by U+FFFD.
std::string validUtf8(const std::string& bytes);

}  // namespace pavmap
