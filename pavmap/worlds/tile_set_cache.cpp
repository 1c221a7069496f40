/*
 * Reads tile sets into memory and shares them through a cache keyed by volume and file index, so
 * two names for one file meet in one entry.
 */
#include "pavmap/worlds/tile_set_cache.h"

#include <algorithm>

#include "formats/file_system.h"
#include "pavmap/worlds/world_input.h"

namespace pavmap {

namespace {

LoadedTiles load(const std::string& path) {
    til::TilFile file;
    openTileSet(file, path);
    LoadedTiles tiles;
    tiles.width = file.width();
    tiles.height = file.height();
    tiles.count = file.count();
    // count keeps the file's full number: a file of 300 tiles gives 300, with pixels for 255.
    tiles.pixels = readTiles(file, path, 0, std::min(file.count(), wld::placeableTiles));
    return tiles;
}

}  // namespace

std::shared_ptr<const LoadedTiles> TileSetCache::tiles(const std::string& path) {
    FileIdentity identity;
    if (!fileIdentity(path.c_str(), identity))  // refused there, named
        return std::make_shared<const LoadedTiles>(load(path));
    return made_.get({identity.volume, identity.index}, [&] { return load(path); });
}

}  // namespace pavmap
