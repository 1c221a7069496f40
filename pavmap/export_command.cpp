// pavmap export WORLD.wld... [-o OUT.tmx | OUT.tmj | FOLDER] [--json] [--tiles FILE.til]
//                            [--tileset-file] [--world GAME.world]
// A Tiled map of each world, XML or JSON by the output's extension, and beside
// it the PNG sheet of the tile set that the map's tileset uses: one sheet for
// all the maps written beside it from one tile set, and with --tileset-file
// one tileset file that they all refer to. --world also places the maps in a
// Tiled world file.
#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "formats/file_system.h"
#include "pavmap/batch.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/folders.h"
#include "pavmap/files/path_names.h"
#include "pavmap/png/indexed_png.h"
#include "pavmap/sheets/tile_sheet.h"
#include "pavmap/tiled/tiled_map.h"
#include "pavmap/tiled/tiled_world.h"
#include "pavmap/tiled/tmj_map.h"
#include "pavmap/tiled/tmx_map.h"
#include "pavmap/worlds/world_grid.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_picture.h"

namespace pavmap {

namespace {

struct ExportOptions {
    std::vector<std::string> worlds;
    std::string output;  // -o
    std::string tiles;
    bool json = false;
    bool tilesetFile = false;
    std::string worldFile;
};

std::string folderOf(const std::string& path) { return path.substr(0, nameStart(path)); }

// The sheet, and with --tileset-file the tileset file, that the maps written
// into one folder from one tile set share. Cells that name tiles past the end
// of the set get grey tiles of their own after the set's, so that Tiled draws
// them as the editor does: as many as the highest such cell of any of them.
struct SharedSheet {
    std::string tilesPath;
    FileIdentity identity;
    std::string path;         // the PNG
    std::string tilesetPath;  // the .tsx or .tsj; "" for tilesets in the maps
    std::uint8_t tileW = 0, tileH = 0;
    std::uint32_t tilTiles = 0, tileCount = 0;
    std::size_t writer = 0;  // the first world that uses it, which writes it
    std::size_t users = 0;   // the worlds whose maps use it
};

// A world to export, read before any is written.
struct Planned {
    World world;
    std::string output;
    std::size_t sheet = 0;
    std::optional<std::string> failure;
};

// The map of a world, on its shared sheet.
ExportedMap mapOf(const Planned& planned, const SharedSheet& sheet, const std::string& worldPath) {
    ExportedMap map;
    map.layerName = baseName(worldPath);
    map.cols = planned.world.header.cols;
    map.rows = planned.world.header.rows;
    map.cells = &planned.world.cells;
    map.tileW = sheet.tileW;
    map.tileH = sheet.tileH;
    map.tilesetName = baseName(sheet.tilesPath);
    map.tilName = planned.world.header.tileSetName;
    map.image = sheet.path.substr(nameStart(sheet.path));
    if (!sheet.tilesetPath.empty()) map.tilesetFile = sheet.tilesetPath.substr(nameStart(sheet.tilesetPath));
    map.tilTiles = sheet.tilTiles;
    map.tileCount = sheet.tileCount;
    map.layout = sheetLayout(map.tileCount, map.tileW, map.tileH);
    return map;
}

// The sheet: the map's tiles in the map's layout, left to right and top to
// bottom; the TIL file's tiles first, then the grey stand-ins, then any
// padding.
void writeSheet(OutputFile& file, const std::string& tilesPath, const ExportedMap& map) {
    til::TilFile tiles;
    openTileSet(tiles, tilesPath);
    IndexedPng png(file, map.imageWidth(), map.imageHeight(), std::nullopt);
    TileSheet sheet;
    sheet.layout = map.layout;
    sheet.count = map.tileCount;
    drawTileSheet(tiles, tilesPath, sheet, [&png](const std::uint8_t* row) { png.writeRow(row); });
    png.finish();
}

class Export {
public:
    Export(const ExportOptions& options, const std::vector<std::string>& outputs)
        : options_(options), planned_(outputs.size()) {
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            planned_[k].output = outputs[k];
            try {
                plan(k);
            } catch (const Failure& failure) {
                planned_[k].failure = failure.what();
            }
        }
        // What became of each sheet, told by its writer to the other maps.
        for (std::size_t s = 0; s < sheets_.size(); ++s) {
            sheetOutcomes_.push_back(std::make_unique<std::promise<std::string>>());
            sheetDone_.push_back(sheetOutcomes_.back()->get_future().share());
        }
    }

    void write(std::size_t k, const Context& context) const {
        const Planned& planned = planned_[k];
        if (planned.failure) throw Failure(*planned.failure);
        const std::string& worldPath = options_.worlds[k];
        const SharedSheet& shared = sheets_[planned.sheet];
        const ExportedMap map = mapOf(planned, shared, worldPath);
        if (map.tileCount == 0)
            fail(shared.tilesPath, "Holds no tiles, and a Tiled tileset needs one");
        const bool json = isJson(planned.output);
        const std::vector<std::string> inputs = {worldPath, shared.tilesPath};

        std::optional<OutputFile> sheet, tileset;
        if (k == shared.writer) {
            try {
                sheet.emplace(shared.path, inputs);
                writeSheet(*sheet, shared.tilesPath, map);
                if (!shared.tilesetPath.empty()) {
                    tileset.emplace(shared.tilesetPath, inputs);
                    const std::string text = json ? tsjText(map) : tsxText(map);
                    tileset->write(text.data(), text.size());
                }
                for (auto* file : {&sheet, &tileset})
                    if (*file) (*file)->finish();
                // The other maps need them whatever becomes of this one.
                if (shared.users > 1)
                    for (auto* file : {&sheet, &tileset})
                        if (*file) (*file)->commit();
            } catch (const Failure& failure) {
                sheetOutcomes_[planned.sheet]->set_value(failure.what());
                throw;
            } catch (...) {  // a lack of memory: the maps that wait must not wait for ever
                sheetOutcomes_[planned.sheet]->set_value(shownName(shared.path) + ": not written");
                throw;
            }
            sheetOutcomes_[planned.sheet]->set_value("");
        } else if (const std::string failure = sheetDone_[planned.sheet].get(); !failure.empty()) {
            fail(planned.output, "not written, for want of its sheet: " + failure);
        }
        // One map alone and its sheet are complete before either replaces an
        // old file.
        OutputFile mapFile(planned.output, inputs);
        const std::string text = json ? tmjText(map) : tmxText(map);
        mapFile.write(text.data(), text.size());
        mapFile.finish();
        if (shared.users == 1)
            for (auto* file : {&sheet, &tileset})
                if (*file) (*file)->commit();
        mapFile.commit();
        if (map.tileCount > map.tilTiles)
            report(context, "warning: cells name tiles past the end of " + shared.tilesPath + " (" +
                                std::to_string(map.tilTiles) + " tiles); grey tiles stand in");
        std::string written = "wrote " + planned.output;
        if (sheet) written += (tileset ? ", " : " and ") + shared.path;
        if (tileset) written += " and " + shared.tilesetPath;
        report(context, written);
    }

    // With --world, the world file of the maps.
    void writeWorldFile() const {
        std::vector<std::string> paths;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        for (const Planned& p : planned_) {
            const SharedSheet& sheet = sheets_[p.sheet];
            paths.push_back(p.output);
            sizes.emplace_back(std::uint32_t(p.world.header.cols) * sheet.tileW,
                               std::uint32_t(p.world.header.rows) * sheet.tileH);
        }
        const WorldGrid grid = worldGrid(paths, sizes);
        std::vector<WorldMap> maps;
        const std::string folder = folderOf(options_.worldFile);
        for (const std::size_t k : grid.order)
            maps.push_back({pathFrom(folder, paths[k]), grid.places[k].x, grid.places[k].y,
                            sizes[k].first, sizes[k].second});
        OutputFile file(options_.worldFile, options_.worlds);
        const std::string text = worldFileText(maps);
        file.write(text.data(), text.size());
        file.commit();
    }

private:
    static bool isJson(const std::string& output) { return lowerExtension(output) == ".tmj"; }

    void plan(std::size_t k) {
        Planned& planned = planned_[k];
        refuseUnwritable(planned.output);
        planned.world = readWorld(options_.worlds[k]);
        const std::string tilesPath = findTileSet(planned.world, options_.tiles);
        // A tile set is opened once for all the worlds that share it.
        FileIdentity identity;
        if (!fileIdentity(tilesPath.c_str(), identity)) {
            til::TilFile tiles;
            openTileSet(tiles, tilesPath);  // says why there is none
        }

        const std::string folder = folderOf(planned.output);
        const std::string name = baseName(tilesPath);
        // Not NAME.png: that is where render puts the picture of a world named
        // like its tile set, as the demo world is.
        const std::string sheetPath = folder + name + "-tiles.png";
        if (sheetPath == planned.output) fail(planned.output, "Would be both the map and its tile sheet");
        const std::string tilesetPath =
            options_.tilesetFile ? folder + name + (isJson(planned.output) ? ".tsj" : ".tsx") : "";
        if (tilesetPath == planned.output)
            fail(planned.output, "Would be both the map and its tileset file");

        std::uint32_t highest = 0;
        for (const std::uint8_t cell : planned.world.cells)
            if (cell != wld::emptyCell) highest = std::max<std::uint32_t>(highest, cell + 1u);

        auto shared = std::find_if(sheets_.begin(), sheets_.end(),
                                   [&](const SharedSheet& s) { return s.path == sheetPath; });
        if (shared != sheets_.end() && !(shared->identity == identity))
            fail(sheetPath, "would be the sheet of both " + shared->tilesPath + " and " + tilesPath +
                                ", tile sets of one name");
        if (shared == sheets_.end()) {
            til::TilFile tiles;
            openTileSet(tiles, tilesPath);
            SharedSheet sheet;
            sheet.tilesPath = tilesPath;
            sheet.identity = identity;
            sheet.path = sheetPath;
            sheet.tilesetPath = tilesetPath;
            sheet.tileW = tiles.width();
            sheet.tileH = tiles.height();
            sheet.tilTiles = sheet.tileCount = tiles.count();
            sheet.writer = k;
            sheets_.push_back(sheet);
            shared = sheets_.end() - 1;
        }
        shared->tileCount = std::max(shared->tileCount, highest);
        ++shared->users;
        planned.sheet = std::size_t(shared - sheets_.begin());
    }

    const ExportOptions& options_;
    std::vector<Planned> planned_;
    std::vector<SharedSheet> sheets_;
    // Each sheet's failure, "" for none: its writer comes first in the
    // inputs' order, so it has started before any map that waits for it.
    std::vector<std::unique_ptr<std::promise<std::string>>> sheetOutcomes_;
    std::vector<std::shared_future<std::string>> sheetDone_;
};

void exportMaps(const ExportOptions& options, const Context& context) {
    const std::vector<std::string> outputs =
        outputsFor(options.worlds, options.output, [&](const std::string& world) {
            return withExtension(world, options.json ? ".tmj" : ".tmx");
        });
    if (!options.worldFile.empty()) refuseUnwritable(options.worldFile);
    const Export work(options, outputs);
    runBatch(context, options.worlds, [&](std::size_t k) { work.write(k, context); });
    // Only a whole game: a world file without some of its maps would hide
    // that they are missing.
    if (!options.worldFile.empty()) work.writeWorldFile();
}

}  // namespace

void addExportCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = program.add_subcommand(
        "export", "Write worlds as Tiled maps (.tmx or .tmj) with a PNG sheet of their tiles");
    command->add_option("world", options->worlds, "The world files (.wld)")->required();
    command->add_option("-o,--output", options->output,
                        "The map to write, .tmx (XML) or .tmj (JSON); WORLD.tmx by default. "
                        "With more than one world, the folder to write their maps into");
    command->add_flag("--json", options->json,
                      "Write JSON maps (.tmj) where no -o names the map");
    command->add_option("--tiles", options->tiles,
                        "The tile set to use, in place of the one the world names");
    command->add_flag("--tileset-file", options->tilesetFile,
                      "Write each tile set's Tiled tileset once, as TILESET.tsx (.tsj beside "
                      ".tmj maps) next to its sheet, and make every map refer to it");
    command
        ->add_option("--world", options->worldFile,
                     "Also write a Tiled world file (.world) that places the maps side by side "
                     "in the order of their names")
        ->check([](const std::string& path) {
            return lowerExtension(path) == ".world" ? std::string()
                                                    : "'" + path + "' does not end in .world";
        });
    command->footer(
        "Examples:\n"
        "  pavmap export world.wld\n"
        "  pavmap export world.wld -o maps/world.tmj --tiles other.til\n"
        "  pavmap export levels/*.wld -o maps --tileset-file --world maps/game.world");
    command->callback([options, &context] {
        if (options->worlds.size() == 1 && !options->output.empty()) {
            const std::string extension = lowerExtension(options->output);
            if (extension != ".tmx" && extension != ".tmj")
                throw CLI::ValidationError("--output", "'" + options->output +
                                                           "' ends neither in .tmx nor in .tmj");
        }
        exportMaps(*options, context);
    });
}

}  // namespace pavmap
