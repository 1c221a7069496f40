// A Tiled map as pavmap takes it in: orthogonal, finite, one tile layer, one
// tileset of equally sized tiles cut from one image. The XML (.tmx) and JSON
// (.tmj) readers fill the same structure and refuse anything else with a
// reason; the checks that do not depend on the notation are made here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pavmap/png_sheet.h"
#include "pavmap/sheet_tiles.h"

namespace pavmap {

struct TiledTileset {
    std::uint32_t firstId = 1;
    // Columns and count are 0 where the file leaves them out (older files):
    // they then follow from the image's size.
    SheetGrid grid;
    bool hasColumns = false, hasCount = false;
    std::string image;  // the sheet's path, from the current folder
    std::optional<Rgba> colourKey;
    // How many of the tiles are a tile set's own, when the tileset says so
    // (a map that pavmap exported: grey tiles for missing ones may follow).
    std::optional<std::uint32_t> ownTiles;
    std::string where;

    // The tiles that go into the TIL.
    std::uint32_t tilTiles() const { return ownTiles ? *ownTiles : grid.count; }  // the file that describes the tileset, for messages
};

struct TiledMap {
    std::uint32_t cols = 0, rows = 0;
    std::uint32_t tileW = 0, tileH = 0;
    TiledTileset tileset;
    std::vector<std::uint32_t> ids;  // cols * rows global tile ids, row by row
};

// Flag bits of a global tile id: flipped horizontally, vertically,
// diagonally, and rotated (hexagonal maps).
inline constexpr std::uint32_t flipBits = 0xF0000000u;

// The whole file; throws Failure naming it when it cannot be read.
std::string readTextFile(const std::string& path);

// A path written inside the file `from`, taken from the current folder.
std::string besideFile(const std::string& from, const std::string& path);

// An external tileset file, XML (.tsx) or JSON, told apart by its first
// character.
TiledTileset readTilesetFile(const std::string& path);

// The map's size and tile size against what a world holds; throws.
void checkMapSize(const TiledMap& map, const std::string& where);

// Exactly one tileset and one tile layer, and no layer of another kind
// (`otherLayers` describes those found, "an object layer" and the like).
void checkLayerCounts(std::size_t tilesets, std::size_t tileLayers,
                      const std::vector<std::string>& otherLayers, const std::string& where);

// The tileset against the map: tiles of the map's size, at most 255 of them.
void checkTileset(const TiledMap& map, const std::string& where);

// The world's cells for the map's ids: 0 is an empty cell (255), tile k of
// the tileset is k; flipped tiles, ids of no tileset and tiles past 254 are
// refused with the cell's column and row.
std::vector<std::uint8_t> worldCells(const TiledMap& map, const std::string& where);

// Reads a .tmx or a .tmj map, by its extension (either case); throws.
TiledMap readTiledMap(const std::string& path);

}  // namespace pavmap
