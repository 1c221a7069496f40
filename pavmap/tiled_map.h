// A Tiled map as pavmap takes it in: orthogonal, finite, one tile layer, one
// tileset of equally sized tiles cut from one image. The XML (.tmx) and JSON
// (.tmj) readers fill the same structure and refuse anything else with a
// reason; the checks that do not depend on the notation are made here.
#pragma once

#include <cstddef>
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
    std::string tileSetName;         // the world's name for its tile set, "" where not given
};

// What a map or tileset file may hold at most, far beyond any Tiled map: its
// elements or values, and how deeply they nest. Checked before the file is
// taken apart, so that nothing recurses or allocates past them.
inline constexpr std::size_t maxNesting = 256;
inline constexpr std::size_t maxItems = std::size_t(1) << 20;

// A group layer on the way from the map to its tile layer, and what in it
// would change the picture.
struct LayerGroup {
    std::string name;
    bool offset = false, translucent = false, hidden = false, tinted = false;
};

// Whether a layer's tint colour ("#rrggbb" or "#aarrggbb", "" for none)
// changes its tiles' colours: only white leaves them as they are.
bool tintChanges(const std::string& tint);

// Text from a file as a message quotes it: in quotes, cut to a short prefix.
std::string quoted(const std::string& text);

// Why a map of this orientation is refused ("a hexagonal map ...").
std::string orientationRefusal(const std::string& orientation);

// The reason for a number that is no tile id: `shown` as the message quotes
// it, `fraction` when it has one.
std::string notWholeNumber(const std::string& shown, bool fraction);

// Flag bits of a global tile id: flipped horizontally, vertically,
// diagonally, and rotated (hexagonal maps).
inline constexpr std::uint32_t flipBits = 0xF0000000u;

// A path written inside the file `from`, taken from the current folder.
std::string besideFile(const std::string& from, const std::string& path);

// An external tileset file, XML (.tsx) or JSON (.tsj), told apart by its
// first character.
TiledTileset readTilesetFile(const std::string& path);

// The map's size and tile size against what a world holds; throws.
void checkMapSize(const TiledMap& map, const std::string& where);

// Exactly one tileset and one tile layer, and no layer of another kind
// (`otherLayers` describes those found, "an object layer" and the like). Group
// layers only organise the others: `groups` are those around the one tile
// layer, refused only when one of them changes how it looks.
void checkLayerCounts(std::size_t tilesets, std::size_t tileLayers,
                      const std::vector<std::string>& otherLayers,
                      const std::vector<LayerGroup>& groups, const std::string& where);

// The tileset against the map: tiles of the map's size, at most 255 of them.
void checkTileset(const TiledMap& map, const std::string& where);

// The world's cells for the map's ids: 0 is an empty cell (255), tile k of
// the tileset is k; flipped tiles, ids of no tileset and tiles past 254 are
// refused with the cell's column and row.
std::vector<std::uint8_t> worldCells(const TiledMap& map, const std::string& where);

// Reads a .tmx or a .tmj map, by its extension (either case); throws.
TiledMap readTiledMap(const std::string& path);

}  // namespace pavmap
