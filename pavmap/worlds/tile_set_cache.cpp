#include "pavmap/worlds/tile_set_cache.h"

#include <algorithm>

#include "formats/file_system.h"
#include "pavmap/worlds/world_input.h"

namespace pavmap {

namespace {

std::shared_ptr<const LoadedTiles> load(const std::string& path) {
    til::TilFile file;
    openTileSet(file, path);
    auto tiles = std::make_shared<LoadedTiles>();
    tiles->width = file.width();
    tiles->height = file.height();
    tiles->count = file.count();
    tiles->pixels = readTiles(file, path, 0, std::min(file.count(), wld::placeableTiles));
    return tiles;
}

}  // namespace

std::shared_ptr<const LoadedTiles> TileSetCache::tiles(const std::string& path) {
    FileIdentity identity;
    if (!fileIdentity(path.c_str(), identity)) return load(path);  // refused there, named
    std::shared_ptr<Entry> entry;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        auto& slot = entries_[{identity.volume, identity.index}];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
    }
    std::call_once(entry->once, [&] { entry->tiles = load(path); });
    return entry->tiles;
}

}  // namespace pavmap
