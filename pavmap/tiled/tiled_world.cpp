/*
 * Builds the JSON text of a Tiled world from a list of placed maps. Members keep the order written
 * here, and file names go through validUtf8 because dump throws on invalid UTF-8.
 */
#include "pavmap/tiled/tiled_world.h"

#include <nlohmann/json.hpp>

#include "pavmap/tiled/tiled_map.h"

namespace pavmap {

std::string worldFileText(const std::vector<WorldMap>& maps) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const WorldMap& map : maps)
        list.push_back({{"fileName", validUtf8(map.fileName)},
                        {"height", map.height},
                        {"width", map.width},
                        {"x", map.x},
                        {"y", map.y}});
    const nlohmann::ordered_json world = {
        {"maps", list}, {"onlyShowAdjacentMaps", false}, {"type", "world"}};
    return world.dump(4) + "\n";
}

}  // namespace pavmap
