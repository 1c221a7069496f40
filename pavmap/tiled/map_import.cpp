/*
 * Turns a Tiled map into a world file and the tile set it names. buildWorld makes both contents in
 * memory, and importMap settles the names, compares the results with what is on the disk and only
 * then writes. The checks run from cheap to costly, and refusals about names or existing files
 * come before an output is opened. Both files are finished before either is committed.
 */
#include "pavmap/tiled/map_import.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>

#include "formats/file_system.h"
#include "formats/wld_file.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/output_file.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

std::string tileSetBeside(const std::string& wld) { return withExtension(wld, ".til"); }

// The length must stay below nameSize, which leaves nameSize - 1 characters for the name itself.
bool plainTileSetName(const std::string& name) {
    // A folder, a drive ("C:x" on Windows) or a device (AUX, CON on Windows)
    // in the name, as the system reads names, is no name of its own.
    return !name.empty() && name.size() < wld::nameSize && name != "." && name != ".." &&
           name.find('/') == std::string::npos && nameStart(name) == 0 && !reservedName(name) &&
           !hasControlCharacter(name);
}

ImportedWorld buildWorld(const TiledMap& map, const std::string& mapPath, const palette::Widened& palette,
                         Matching matching, std::uint8_t transparentIndex, std::uint8_t alphaThreshold,
                         bool differences, TilesetTilesCache* tilesets) {
    ImportedWorld world;
    world.cells = worldCells(map, mapPath);

    const TiledTileset& ts = map.tileset;
    const TileMatching how{matching, transparentIndex, alphaThreshold, differences};
    // With a cache the cut tiles may be shared with it; the pointer keeps them alive while they
    // are copied into the world below.
    const std::shared_ptr<const TilesetTiles> cut =
        tilesets ? tilesets->tiles(ts, palette, how)
                 : std::make_shared<const TilesetTiles>(cutTileset(ts, palette, how));
    // Tiled takes the columns from the image, whatever the tileset says, and
    // so does the import; a tileset that says otherwise is told of.
    if (ts.hasColumns && ts.grid.columns != cut->imageColumns)
        world.columnsWarning = shownName(ts.where) + ": the tileset gives " +
                               std::to_string(ts.grid.columns) + " columns, its image holds " +
                               std::to_string(cut->imageColumns) +
                               "; the image's are taken, as Tiled takes them";
    world.til = cut->til;
    world.tiles = cut->tiles;
    world.stats = cut->stats;
    return world;
}

MapReport importMap(const MapImport& job, const palette::Widened& palette) {
    MapReport report;
    const TiledMap map = readTiledMap(job.map);
    // The name made from the output is the fallback. The map's own name replaces it only when it
    // is plain; otherwise it is reported as unusable, and that report stays empty when the map
    // gives an empty name.
    std::string tilName = std::filesystem::path(tileSetBeside(job.output)).filename().string();
    if (plainTileSetName(map.tilName)) tilName = map.tilName;
    else report.unusableName = map.tilName;
    const std::string tilPath =
        (std::filesystem::path(job.output).parent_path() / tilName).string();
    // An output that itself ends in .til can meet this: the fallback name is then the output's
    // own.
    if (sameFile(tilPath, job.output))
        throw Failure(shownName(job.output) + ": the world needs a name of its own beside its tile set " +
                          shownName(tilPath));
    // Needed for the fallback name, which has not been through plainTileSetName.
    if (tilName.size() >= wld::nameSize)
        throw Failure(job.output + ": the tile set's name " + tilName + " is longer than the " +
                          std::to_string(wld::nameSize - 1) + " characters a world can name");
    // Asked before buildWorld, so a path that cannot be written is refused before the tiles are
    // cut.
    refuseUnwritable(job.output);
    refuseUnwritable(tilPath);

    const ImportedWorld world = buildWorld(map, job.map, palette, job.matching, job.transparentIndex,
                                           job.alphaThreshold, job.differences, job.tilesets);
    std::uint8_t header[wld::headerSize];
    wld::encodeHeader(tilName.c_str(), std::uint16_t(map.cols), std::uint16_t(map.rows), header);
    std::vector<std::uint8_t> wldBytes(sizeof header + world.cells.size());
    std::memcpy(wldBytes.data(), header, sizeof header);
    std::memcpy(wldBytes.data() + sizeof header, world.cells.data(), world.cells.size());

    // Comes before the comparisons, so that they see the files as they are after the wait.
    if (job.turns) job.turns->await(job.input);
    // A file that already holds the same bytes is neither rewritten nor counted as replaced, so
    // repeating an unchanged import needs no `force`.
    const bool tilKept = holdsBytes(tilPath, world.til);
    const bool wldKept = holdsBytes(job.output, wldBytes);
    std::vector<std::string> replaced;
    if (!wldKept) replaced.push_back(job.output);
    if (!tilKept) replaced.push_back(tilPath);
    // Both names are passed in one call, before either output is opened.
    refuseReplacing(replaced, job.force);

    const std::vector<std::string> inputs = {job.map, map.tileset.where, map.tileset.image};
    std::optional<OutputFile> til, wld;
    if (!tilKept) {
        til.emplace(tilPath, inputs);
        til->write(world.til.data(), world.til.size());
    }
    if (!wldKept) {
        wld.emplace(job.output, inputs);
        wld->write(wldBytes.data(), wldBytes.size());
    }
    // Both are on the disk before either replaces an old file.
    for (auto* file : {&til, &wld})
        if (*file) (*file)->finish();
    // The tile set goes first, so a new world is not put in place ahead of the tile set it names.
    for (auto* file : {&til, &wld})
        if (*file) (*file)->commit();

    report.cols = map.cols;
    report.rows = map.rows;
    report.tiles = world.tiles;
    report.tileSet = tilPath;
    report.stats = world.stats;
    report.columnsWarning = world.columnsWarning;
    // Tiles count from 0, so with 100 tiles a cell of 99 is in the set and one of 100 is past its
    // end.
    report.pastEnd = std::uint32_t(std::count_if(world.cells.begin(), world.cells.end(), [&](std::uint8_t c) {
        return c != wld::emptyCell && c >= world.tiles;
    }));
    std::array<bool, 256> padding{};
    for (const std::uint32_t id : map.tileset.padding)
        if (id < wld::emptyCell) padding[id] = true;
    report.onPadding = std::uint32_t(std::count_if(world.cells.begin(), world.cells.end(),
                                                   [&](std::uint8_t c) { return c >= world.tiles && padding[c]; }));
    return report;
}

}  // namespace pavmap
