/*
 * Makes a world and its tile set from a Tiled map. importMap settles the output names first, then
 * reads the map and has buildWorld make the cells and the whole tile set in memory. Only then are
 * the two outputs opened, written, finished and committed, the tile set ahead of the world that
 * names it. Problems on the way are thrown as Failure, so one in the map or its image comes up
 * before an output is opened.
 */
#include "pavmap/map_import.h"

#include <algorithm>
#include <filesystem>

#include "formats/til_format.h"
#include "formats/wld_file.h"
#include "pavmap/failure.h"
#include "pavmap/map_export.h"
#include "pavmap/output_file.h"
#include "pavmap/png_sheet.h"
#include "pavmap/sheet_tiles.h"
#include "pavmap/world_input.h"

namespace pavmap {

namespace {

// Tiles of `size` pixels that fit in `extent` after the margin, `spacing` apart.
std::uint32_t fitting(std::uint32_t extent, std::uint32_t margin, std::uint32_t size,
                      std::uint32_t spacing) {
    // Summed in 64 bits, as a large margin read from a map could wrap around in 32 and seem to
    // fit.
    if (extent < std::uint64_t(margin) + size) return 0;
    // The last tile needs no spacing after it, so one spacing is added to the room: for an extent
    // of 100, margin 2, size 16 and spacing 1, (100 - 2 + 1) / 17 gives 5 tiles.
    return std::uint32_t((std::uint64_t(extent) - margin + spacing) / (std::uint64_t(size) + spacing));
}

}  // namespace

std::string tileSetBeside(const std::string& wld) { return withExtension(wld, ".til"); }

ImportedWorld buildWorld(const TiledMap& map, const std::string& mapPath, const Palette8& palette,
                         bool nearest, std::uint8_t transparentIndex) {
    ImportedWorld world;
    world.cells = worldCells(map, mapPath);

    const TiledTileset& ts = map.tileset;
    PngSheet sheet(ts.image);
    SheetGrid grid = ts.grid;
    // The columns come first because a missing count is worked out from them.
    if (!ts.hasColumns) grid.columns = fitting(sheet.width(), grid.margin, grid.tileW, grid.spacing);
    if (!ts.hasCount)
        grid.count = grid.columns * fitting(sheet.height(), grid.margin, grid.tileH, grid.spacing);
    if (ts.ownTiles && *ts.ownTiles > grid.count)
        throw Failure(ts.where + ": the tileset's " + tilCountProperty + " is " +
                      std::to_string(*ts.ownTiles) + ", more than its image's " +
                      std::to_string(grid.count) + " tiles");
    // Drops the tiles that an export added after the set's own. It comes before the limit below,
    // so a sheet of 260 tiles with 250 of its own is accepted.
    if (ts.ownTiles) grid.count = *ts.ownTiles;
    // Cell 255 means empty, which leaves 0 to 254 for tiles.
    if (grid.count > 255)
        throw Failure(ts.where + ": the tileset's image holds " + std::to_string(grid.count) +
                          " tiles; a world can use at most 255");

    world.til.assign(til::headerTemplate.begin(), til::headerTemplate.end());
    world.til[til::widthOffset] = std::uint8_t(grid.tileW);
    world.til[til::heightOffset] = std::uint8_t(grid.tileH);
    world.til.reserve(til::headerSize + std::size_t(grid.count) * grid.tileBytes());
    PaletteMatch match(palette, nearest, transparentIndex, ts.colourKey);
    cutTiles(sheet, ts.image, grid, match, [&](const std::uint8_t* bytes, std::size_t n) {
        world.til.insert(world.til.end(), bytes, bytes + n);
    });
    world.tiles = grid.count;
    // Read only after cutTiles, which does the matching that this counts.
    world.moved = match.moved();
    return world;
}

MapReport importMap(const MapImport& job, const Palette8& palette) {
    const std::string tilPath = tileSetBeside(job.output);
    // Happens when the output itself ends in .til: the world and its tile set would be one file.
    if (tilPath == job.output)
        throw Failure(job.output + ": the world needs a name of its own beside its tile set " +
                          tilPath);
    const std::string tilName = std::filesystem::path(tilPath).filename().string();
    // The name's field keeps one byte for the closing NUL, so a name of exactly nameSize bytes is
    // already too long.
    if (tilName.size() >= wld::nameSize)
        throw Failure(job.output + ": the tile set's name " + tilName + " is longer than the " +
                          std::to_string(wld::nameSize - 1) + " characters a world can name");

    const TiledMap map = readTiledMap(job.map);
    const ImportedWorld world = buildWorld(map, job.map, palette, job.nearest, job.transparentIndex);

    const std::vector<std::string> inputs = {job.map, map.tileset.where, map.tileset.image};
    OutputFile til(tilPath, inputs);
    til.write(world.til.data(), world.til.size());
    OutputFile wld(job.output, inputs);
    std::uint8_t header[wld::headerSize];
    wld::encodeHeader(tilName.c_str(), std::uint16_t(map.cols), std::uint16_t(map.rows), header);
    wld.write(header, sizeof header);
    wld.write(world.cells.data(), world.cells.size());
    // Both are on the disk before either replaces an old file.
    til.finish();
    wld.finish();
    til.commit();
    wld.commit();

    MapReport report;
    report.cols = map.cols;
    report.rows = map.rows;
    report.tiles = world.tiles;
    report.tileSet = tilPath;
    report.moved = world.moved;
    // Tiles count from 0: in a set of 40, cell 39 names the last tile and cell 40 is past the end,
    // while 255 is an empty cell and is not counted.
    report.pastEnd = std::uint32_t(std::count_if(world.cells.begin(), world.cells.end(), [&](std::uint8_t c) {
        return c != 255 && c >= world.tiles;
    }));
    return report;
}

}  // namespace pavmap
