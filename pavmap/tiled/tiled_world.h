// Tiled's world file (.world): JSON that places maps side by side, so that
// Tiled opens them as one world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pavmap {

struct WorldMap {
    std::string fileName;  // the map, from the world file's folder
    std::uint32_t x = 0, y = 0, width = 0, height = 0;  // in pixels
};

std::string worldFileText(const std::vector<WorldMap>& maps);

}  // namespace pavmap
