// The tile sets that the worlds of a batch are drawn with, each file read once
// however many worlds use it, and shared by the threads that draw them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pavmap/jobs/made_once.h"

namespace pavmap {

struct LoadedTiles {
    std::uint8_t width = 0, height = 0;
    std::uint32_t count = 0;           // the tiles in the file
    std::vector<std::uint8_t> pixels;  // the first min(count, 255), tile after tile
};

class TileSetCache {
public:
    // The tiles of the file at `path`, read on the first call for that file
    // (by its identity, under any name); a Failure naming `path` when it
    // cannot be read, and the next call for it tries again.
    std::shared_ptr<const LoadedTiles> tiles(const std::string& path);

private:
    MadeOnce<std::pair<std::uint64_t, std::uint64_t>, LoadedTiles> made_;
};

}  // namespace pavmap
