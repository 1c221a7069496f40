// A world from a Tiled map: the WLD of the map's one tile layer and, beside
// it, the TIL cut from its tileset's image; the WLD names that TIL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pavmap/colour/palette_match.h"
#include "pavmap/files/write_turns.h"
#include "pavmap/tiled/tiled_map.h"
#include "pavmap/tiled/tileset_tiles.h"

namespace pavmap {

struct MapImport {
    std::string map;     // the .tmx or .tmj
    std::string output;  // the WLD to write; the TIL goes beside it
    Matching matching = Matching::exact;
    bool differences = true;  // work out the ΔE figures (dithering is faster without)
    bool force = false;  // replace existing files that differ
    std::uint8_t transparentIndex = 0;
    std::uint8_t alphaThreshold = 1;  // nearest and dither: alpha below it is transparent
    // Of maps imported at once, whose worlds may share a tile set: this
    // map's look at the old files and its writing wait for its turn, the
    // input'th, and `turns` is ended by the caller.
    WriteTurns* turns = nullptr;
    std::size_t input = 0;
    // Of maps imported at once: the tiles of the tilesets they share.
    TilesetTilesCache* tilesets = nullptr;
};

struct ImportedWorld {
    std::vector<std::uint8_t> cells;  // cols * rows, row by row
    std::vector<std::uint8_t> til;    // the whole TIL file
    std::uint32_t tiles = 0;
    MatchStats stats;  // what a nearest match did
    std::string columnsWarning;  // the tileset's columns differ from its image's; "" where not
};

struct MapReport {
    std::uint32_t cols = 0, rows = 0;
    std::uint32_t tiles = 0;
    std::string tileSet;        // the TIL written, or left as it was
    std::string unusableName;   // a tile set name in the map that is no plain file name
    std::uint32_t pastEnd = 0;  // cells naming a tile the tileset does not have
    std::uint32_t onPadding = 0;  // of which cells on a tile marked as padding
    MatchStats stats;
    std::string columnsWarning;  // as ImportedWorld's
};

// The TIL's path for a WLD written at `wld`: the same name ending in .til.
std::string tileSetBeside(const std::string& wld);

// Whether a tile set name from a map can be written beside the world: a file
// name of its own, with no folder in it, that a world can hold.
bool plainTileSetName(const std::string& name);

// The cells and the TIL of a map read by readTiledMap; reads the tileset's
// image, or takes its tiles from `tilesets` when given. Throws Failure.
ImportedWorld buildWorld(const TiledMap& map, const std::string& mapPath, const palette::Widened& palette,
                         Matching matching, std::uint8_t transparentIndex,
                         std::uint8_t alphaThreshold = 1, bool differences = true,
                         TilesetTilesCache* tilesets = nullptr);

// Reads, builds and writes both files; throws Failure having written
// neither when anything is wrong. The tile set takes the name the map
// records for it, when it is a plain one. A file that already holds what
// would be written is left as it is; one that holds anything else is
// replaced only with `force`.
MapReport importMap(const MapImport& job, const palette::Widened& palette);

}  // namespace pavmap
