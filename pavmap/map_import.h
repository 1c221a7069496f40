// A world from a Tiled map: the WLD of the map's one tile layer and, beside
// it, the TIL cut from its tileset's image; the WLD names that TIL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pavmap/palette_match.h"
#include "pavmap/tiled_map.h"

namespace pavmap {

struct MapImport {
    std::string map;     // the .tmx or .tmj
    std::string output;  // the WLD to write; the TIL goes beside it
    bool nearest = false;
    std::uint8_t transparentIndex = 0;
};

struct ImportedWorld {
    std::vector<std::uint8_t> cells;  // cols * rows, row by row
    std::vector<std::uint8_t> til;    // the whole TIL file
    std::uint32_t tiles = 0;
    std::uint64_t moved = 0;  // pixels given a nearest colour
};

struct MapReport {
    std::uint32_t cols = 0, rows = 0;
    std::uint32_t tiles = 0;
    std::string tileSet;        // the TIL written
    std::uint32_t pastEnd = 0;  // cells naming a tile the tileset does not have
    std::uint64_t moved = 0;
};

// The TIL's path for a WLD written at `wld`: the same name ending in .til.
std::string tileSetBeside(const std::string& wld);

// The cells and the TIL of a map read by readTiledMap; reads the tileset's
// image. Throws Failure.
ImportedWorld buildWorld(const TiledMap& map, const std::string& mapPath, const Palette8& palette,
                         bool nearest, std::uint8_t transparentIndex);

// Reads, builds and writes both files; throws Failure having written
// neither when anything is wrong.
MapReport importMap(const MapImport& job, const Palette8& palette);

}  // namespace pavmap
