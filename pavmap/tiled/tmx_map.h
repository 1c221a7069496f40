// Tiled's XML notation (.tmx maps, .tsx tilesets), read with pugixml.
#pragma once

#include <string>

#include "pavmap/tiled/tiled_map.h"

namespace pavmap {

// `text` is the content of the file `path`, which names it in messages and
// from whose folder the tileset's files are found.
TiledMap readTmx(const std::string& text, const std::string& path);
TiledTileset tilesetFromTsx(const std::string& text, const std::string& path);

// The map as TMX text.
std::string tmxText(const ExportedMap& map);
// The map's tileset as a file of its own (.tsx), for map.tilesetFile.
std::string tsxText(const ExportedMap& map);

}  // namespace pavmap
