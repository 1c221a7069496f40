// Tiled's JSON notation (.tmj maps, .tsj tilesets), read with nlohmann-json.
#pragma once

#include <string>

#include "pavmap/tiled/tiled_map.h"

namespace pavmap {

// `text` is the content of the file `path`, which names it in messages and
// from whose folder the tileset's files are found.
TiledMap readTmj(const std::string& text, const std::string& path);
TiledTileset tilesetFromTsj(const std::string& text, const std::string& path);

// The map as JSON text.
std::string tmjText(const ExportedMap& map);
// The map's tileset as a file of its own (.tsj), for map.tilesetFile.
std::string tsjText(const ExportedMap& map);

}  // namespace pavmap
