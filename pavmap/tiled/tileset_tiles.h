// A tileset's image cut into a TIL, and the tiles of the tilesets that the
// maps of a batch share: an image decoded, cut and matched to the palette
// once for each way of cutting and matching it, however many maps use it,
// and shared by the threads that import them.
#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "formats/palette.h"
#include "pavmap/jobs/made_once.h"
#include "pavmap/colour/palette_match.h"
#include "pavmap/tiled/tiled_map.h"

namespace pavmap {

// How an image's colours become palette entries.
struct TileMatching {
    Matching matching = Matching::exact;
    std::uint8_t transparentIndex = 0;
    std::uint8_t alphaThreshold = 1;
    bool differences = true;  // work out the ΔE figures of the stats
    auto operator<=>(const TileMatching&) const = default;
};

struct TilesetTiles {
    std::uint32_t imageColumns = 0;  // the columns of tiles the image holds on the grid
    std::vector<std::uint8_t> til;   // the whole TIL file
    std::uint32_t tiles = 0;
    MatchStats stats;
};

// Reads the tileset's image and cuts its tiles on the tileset's grid, the
// columns taken from the image as Tiled takes them. Throws Failure naming the
// tileset or its image.
TilesetTiles cutTileset(const TiledTileset& tileset, const palette::Widened& palette,
                        const TileMatching& how);

class TilesetTilesCache {
public:
    // cutTileset's tiles, made on the first call for the image (by its file's
    // identity, under any name) on the same grid, of the same count, colour
    // key and matching; every call gives the same palette. A failure goes to
    // the call that met it, and the next call for those tiles tries again.
    std::shared_ptr<const TilesetTiles> tiles(const TiledTileset& tileset, const palette::Widened& palette,
                                              const TileMatching& how);

private:
    // The image file's identity, the grid's tile size, margin and spacing,
    // the count the tileset gives, its own tiles, its colour key (packed), and
    // the matching.
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t, std::optional<std::uint32_t>, std::optional<std::uint32_t>,
                           std::optional<std::uint32_t>, TileMatching>;
    MadeOnce<Key, TilesetTiles> made_;
};

}  // namespace pavmap
