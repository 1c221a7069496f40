// Tiled maps, both ways. Taken in: orthogonal, finite, one tile layer, one
// tileset of equally sized tiles cut from one image; the XML (.tmx) and JSON
// (.tmj) readers fill the same structure and refuse anything else with a
// reason, and the checks that do not depend on the notation are made here.
// Written out: a world as an orthogonal map of one tile layer named after it,
// whose global tile ids are cell + 1 (an empty cell is 0), and one tileset
// embedded in the map whose image is a PNG sheet of the tiles. What both
// notations share is here; each notation's reader and writer is in its own
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/wld_file.h"
#include "pavmap/png/png_sheet.h"
#include "pavmap/sheets/sheet_layout.h"
#include "pavmap/sheets/sheet_tiles.h"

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
    // The ids of the tiles marked as padding (a map that pavmap exported).
    std::vector<std::uint32_t> padding;
    std::string where;  // the file that describes the tileset, for messages

    // The tiles that go into the TIL.
    std::uint32_t tilTiles() const { return ownTiles ? *ownTiles : grid.count; }
};

struct TiledMap {
    std::uint32_t cols = 0, rows = 0;
    std::uint32_t tileW = 0, tileH = 0;
    TiledTileset tileset;
    std::vector<std::uint32_t> ids;  // cols * rows global tile ids, row by row
    std::string tilName;             // the name the world gives its TIL, "" where not given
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

// Text from a file as a message quotes it: in quotes, cut to a short prefix,
// control characters escaped (shownText).
std::string quoted(const std::string& text);

// Why a map of this orientation is refused ("a hexagonal map ...").
std::string orientationRefusal(const std::string& orientation);

// What keeps the finite number `value` (`shown` as the message quotes it)
// from being a whole number from 0 to 4294967295 ("is 2.5, not a whole
// number", "is -3, less than 0"); "" when nothing does (30.0, 3e1 and -0 are
// whole numbers).
std::string numberProblem(double value, const std::string& shown);

// Flag bits of a global tile id: flipped horizontally, vertically,
// diagonally, and rotated (hexagonal maps).
inline constexpr std::uint32_t flipBits = 0xF0000000u;

// The global tile id of a world cell, for a tileset whose ids start at
// `firstId`: 0 for an empty cell.
inline std::uint32_t gidOf(std::uint8_t cell, std::uint32_t firstId = 1) {
    return cell == wld::emptyCell ? 0 : cell + firstId;
}
// The world cell of a global tile id that is 0 or one of the tileset's first
// 255 (worldCells refuses the others).
inline std::uint8_t cellOf(std::uint32_t gid, std::uint32_t firstId) {
    return gid == 0 ? wld::emptyCell : std::uint8_t(gid - firstId);
}

// The Tiled map format version whose attributes are written.
inline constexpr const char* tiledFormatVersion = "1.8";

// The tileset property that holds how many of the sheet's tiles are the TIL
// file's own: grey tiles may follow them, drawn for cells that name tiles past
// the end of the set, and, in sheets of earlier versions, padding places.
inline constexpr const char* tilCountProperty = "tilTileCount";
// The property, true, of each padding tile of a tileset that earlier versions
// exported with more places than tiles; an import counts the cells on them.
inline constexpr const char* paddingProperty = "tilPadding";

// The map property that holds the name the world gives its tile set, so that
// an import writes the tile set under that name again.
inline constexpr const char* tilTileSetProperty = "tilTileSet";

struct ExportedMap {
    std::string layerName;
    std::uint16_t cols = 0, rows = 0;
    const std::vector<std::uint8_t>* cells = nullptr;
    std::uint8_t tileW = 0, tileH = 0;
    std::string tilesetName;      // the Tiled tileset's name
    std::string tilName;          // the name the world gives its TIL; "" for none
    std::string image;            // the sheet, relative to the map
    std::string tilesetFile;      // the tileset's own file, relative to the map; "" to embed it
    std::uint32_t tileCount = 0;  // tiles in the sheet, every place of its grid
    std::uint32_t tilTiles = 0;   // of which the TIL file's own
    SheetLayout layout;           // of the tileCount tiles

    std::uint32_t columns() const { return layout.columns; }
    std::uint32_t imageWidth() const { return columns() * tileW; }
    std::uint32_t imageHeight() const { return layout.rows * tileH; }
};

// Names and paths are bytes; XML and JSON text is UTF-8, so a byte sequence
// that is not UTF-8 is replaced by U+FFFD.
std::string validUtf8(const std::string& bytes);

// A path written inside the file `from`, taken from the current folder; one
// that holds a control character is refused.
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
