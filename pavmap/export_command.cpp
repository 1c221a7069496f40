// pavmap export WORLD.wld [-o OUT.tmx | OUT.tmj] [--tiles FILE.til]
// A Tiled map of the world, XML or JSON by the output's extension, and beside
// it the PNG sheet of the tile set that the map's tileset uses.
#include <algorithm>
#include <string>

#include "formats/file_system.h"
#include "pavmap/worlds/cell_counts.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/indexed_png.h"
#include "pavmap/sheets/tile_sheet.h"
#include "pavmap/tiled/tiled_map.h"
#include "pavmap/tiled/tmj_map.h"
#include "pavmap/tiled/tmx_map.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_picture.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

struct ExportOptions {
    std::string world;
    std::string output;
    std::string tiles;
};

std::string folderOf(const std::string& path) { return path.substr(0, nameStart(path)); }

// The sheet: the map's tiles in the map's layout, left to right and top to
// bottom; the TIL file's tiles first, then the grey stand-ins, then any
// padding.
void writeSheet(OutputFile& file, til::TilFile& tiles, const std::string& tilesPath,
                const ExportedMap& map) {
    IndexedPng png(file, map.imageWidth(), map.imageHeight(), std::nullopt);
    TileSheet sheet;
    sheet.layout = map.layout;
    sheet.count = map.tileCount;
    drawTileSheet(tiles, tilesPath, sheet, [&png](const std::uint8_t* row) { png.writeRow(row); });
    png.finish();
}

void exportMap(const ExportOptions& options, const Context& context) {
    if (!options.output.empty()) refuseUnwritable(options.output);
    const std::string output =
        options.output.empty() ? withExtension(options.world, ".tmx") : options.output;
    const bool json = lowerExtension(output) == ".tmj";
    const World world = readWorld(options.world);
    const std::string tilesPath = findTileSet(world, options.tiles);
    til::TilFile tiles;
    openTileSet(tiles, tilesPath);

    // Cells that name tiles past the end of the set get grey tiles of their own
    // after the set's, so that Tiled draws them as the editor does.
    std::uint32_t highest = 0;
    for (const std::uint8_t cell : world.cells)
        if (cell != emptyCell) highest = std::max<std::uint32_t>(highest, cell + 1u);

    ExportedMap map;
    map.layerName = baseName(options.world);
    map.cols = world.header.cols;
    map.rows = world.header.rows;
    map.cells = &world.cells;
    map.tileW = tiles.width();
    map.tileH = tiles.height();
    map.tilesetName = baseName(tilesPath);
    map.tilName = world.header.tileSetName;
    // Not NAME.png: that is where render puts the picture of a world named
    // like its tile set, as the demo world is.
    map.image = map.tilesetName + "-tiles.png";
    map.tilTiles = tiles.count();
    map.tileCount = std::max(tiles.count(), highest);
    if (map.tileCount == 0) fail(tilesPath, "Holds no tiles, and a Tiled tileset needs one");
    map.layout = sheetLayout(map.tileCount, map.tileW, map.tileH);

    const std::string sheetPath = folderOf(output) + map.image;
    if (sheetPath == output) fail(output, "Would be both the map and its tile sheet");
    // Both files are complete before either replaces an old one.
    OutputFile sheet(sheetPath, {options.world, tilesPath});
    writeSheet(sheet, tiles, tilesPath, map);
    OutputFile mapFile(output, {options.world, tilesPath});
    const std::string text = json ? tmjText(map) : tmxText(map);
    mapFile.write(text.data(), text.size());
    sheet.finish();
    mapFile.finish();
    sheet.commit();
    mapFile.commit();
    if (map.tileCount > map.tilTiles)
        report(context, "warning: cells name tiles past the end of " + tilesPath + " (" +
                            std::to_string(map.tilTiles) + " tiles); grey tiles stand in");
    report(context, "wrote " + output + " and " + sheetPath);
}

}  // namespace

void addExportCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = program.add_subcommand(
        "export", "Write a world as a Tiled map (.tmx or .tmj) with a PNG sheet of its tiles");
    command->add_option("world", options->world, "The world file (.wld)")->required();
    command->add_option("-o,--output", options->output,
                        "The map to write, .tmx (XML) or .tmj (JSON); WORLD.tmx by default")
        ->check([](const std::string& path) {
            const std::string extension = lowerExtension(path);
            return extension == ".tmx" || extension == ".tmj"
                       ? std::string()
                       : "'" + path + "' ends neither in .tmx nor in .tmj";
        });
    command->add_option("--tiles", options->tiles,
                        "The tile set to use, in place of the one the world names");
    command->footer(
        "Examples:\n"
        "  pavmap export world.wld\n"
        "  pavmap export world.wld -o maps/world.tmj --tiles other.til");
    command->callback([options, &context] { exportMap(*options, context); });
}

}  // namespace pavmap
