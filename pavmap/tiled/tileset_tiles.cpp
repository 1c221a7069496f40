/*
 * Cuts a tileset's image into a complete TIL in memory and lets several maps share the result.
 * cutTileset settles the tile count, writes the header and appends the matched bytes of each tile;
 * the cache runs it under a key made of what the result depends on, the palette aside.
 */
#include "pavmap/tiled/tileset_tiles.h"

#include "formats/file_system.h"
#include "formats/til_format.h"
#include "formats/wld_file.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/png_sheet.h"
#include "pavmap/sheets/sheet_tiles.h"

namespace pavmap {

namespace {

// Tiles of `size` pixels that fit in `extent` after the margin, `spacing` apart.
std::uint32_t fitting(std::uint32_t extent, std::uint32_t margin, std::uint32_t size,
                      std::uint32_t spacing) {
    // The last tile needs no spacing after it, hence the `+ spacing`: 100 pixels with margin 2,
    // size 32 and spacing 1 give (100 - 2 + 1) / 33 = 3.
    if (extent < std::uint64_t(margin) + size) return 0;
    return std::uint32_t((std::uint64_t(extent) - margin + spacing) / (std::uint64_t(size) + spacing));
}

}  // namespace

TilesetTiles cutTileset(const TiledTileset& ts, const palette::Widened& palette, const TileMatching& how) {
    TilesetTiles cut;
    PngSheet sheet(ts.image);
    SheetGrid grid = ts.grid;
    // The file's own column count is overridden; the image's goes back in imageColumns so that a
    // caller can compare the two.
    grid.columns = fitting(sheet.width(), grid.margin, grid.tileW, grid.spacing);
    cut.imageColumns = grid.columns;
    // Counted in full width: a tall image of many columns holds more tiles
    // than 32 bits count.
    const std::uint64_t imageTiles =
        std::uint64_t(grid.columns) * fitting(sheet.height(), grid.margin, grid.tileH, grid.spacing);
    std::uint64_t count = ts.hasCount ? ts.grid.count : imageTiles;
    if (ts.ownTiles && *ts.ownTiles > count)
        throw Failure(ts.where + ": the tileset's " + tilCountProperty + " is " +
                      std::to_string(*ts.ownTiles) + ", more than its image's " +
                      std::to_string(count) + " tiles");
    // Tiles after the set's own, such as grey ones drawn for missing tiles, are left out of the
    // TIL.
    if (ts.ownTiles) count = *ts.ownTiles;
    if (count > wld::placeableTiles)
        throw Failure(ts.where + ": the tileset's image holds " + std::to_string(count) +
                          " tiles; a world can use at most " + std::to_string(wld::placeableTiles));
    grid.count = std::uint32_t(count);

    const auto header = til::encodeHeader(std::uint8_t(grid.tileW), std::uint8_t(grid.tileH));
    cut.til.assign(header.begin(), header.end());
    cut.til.reserve(til::headerSize + std::size_t(grid.count) * grid.tileBytes());
    PaletteMatch match(palette, how.matching, how.transparentIndex, ts.colourKey, how.alphaThreshold);
    // Set before cutTiles runs the matching; the stats are read after it, when they cover the
    // whole sheet.
    match.measureDifferences(how.differences);
    cutTiles(sheet, ts.image, grid, match, [&](const std::uint8_t* bytes, std::size_t n) {
        cut.til.insert(cut.til.end(), bytes, bytes + n);
    });
    cut.tiles = grid.count;
    cut.stats = match.stats();
    return cut;
}

std::shared_ptr<const TilesetTiles> TilesetTilesCache::tiles(const TiledTileset& ts,
                                                             const palette::Widened& palette,
                                                             const TileMatching& how) {
    FileIdentity image;
    // Without an identity there is no key, so the tiles are cut uncached and opening the image
    // reports the trouble.
    if (!fileIdentity(ts.image.c_str(), image))  // refused there, named
        return std::make_shared<const TilesetTiles>(cutTileset(ts, palette, how));
    std::optional<std::uint32_t> colourKey;
    if (ts.colourKey) {
        const Rgba& c = *ts.colourKey;
        colourKey = std::uint32_t(c.r) << 24 | std::uint32_t(c.g) << 16 | std::uint32_t(c.b) << 8 | c.a;
    }
    // Columns are not in the key, as cutTileset ignores them. A missing count is kept apart from a
    // count of 0.
    const Key key{image.volume,
                  image.index,
                  ts.grid.tileW,
                  ts.grid.tileH,
                  ts.grid.margin,
                  ts.grid.spacing,
                  ts.hasCount ? std::optional(ts.grid.count) : std::nullopt,
                  ts.ownTiles,
                  colourKey,
                  how};
    return made_.get(key, [&] { return cutTileset(ts, palette, how); });
}

}  // namespace pavmap
