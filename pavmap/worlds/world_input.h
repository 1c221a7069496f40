// Reading the inputs of the subcommands: a world file and the tile set it names.
// Every failure is a Failure naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/til_file.h"
#include "formats/wld_file.h"

namespace pavmap {

struct World {
    std::string path;
    wld::Header header;
    std::vector<std::uint8_t> cells;  // header.cellCount() bytes, row by row
};

World readWorld(const std::string& path);

// The tile set of a world, found as the editor finds it: the name stored in the
// world, relative to the current folder; when there is no such file, the same
// name in the world file's folder. `override`, when not empty, is used instead.
std::string findTileSet(const World& world, const std::string& override);

// Opens a tile set file for reading.
void openTileSet(til::TilFile& tiles, const std::string& path);

// The first `n` tiles of an open set (n at most its count), tile after tile.
std::vector<std::uint8_t> readTiles(til::TilFile& tiles, const std::string& path,
                                    std::uint32_t first, std::uint32_t n);

}  // namespace pavmap
