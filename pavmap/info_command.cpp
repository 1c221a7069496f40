// pavmap info WORLD.wld|TILES.til [--json]: sizes, tile set and cell counts.
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pavmap/worlds/cell_counts.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

struct InfoOptions {
    std::string file;
    std::string tiles;
    bool json = false;
};

struct TileSetFacts {
    std::string path;
    std::uint32_t width = 0, height = 0, count = 0;
};

TileSetFacts tileSetFacts(const std::string& path) {
    til::TilFile tiles;
    openTileSet(tiles, path);
    return {path, tiles.width(), tiles.height(), tiles.count()};
}

// Names read from files are bytes; JSON text is UTF-8, so bytes that are not
// are shown as U+FFFD.
std::string jsonText(const nlohmann::json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

nlohmann::json tileSetJson(const TileSetFacts& facts) {
    return {{"path", facts.path},
            {"tileWidth", facts.width},
            {"tileHeight", facts.height},
            {"tileCount", facts.count}};
}

void showTileSet(const InfoOptions& options) {
    const TileSetFacts facts = tileSetFacts(options.file);
    if (options.json) {
        nlohmann::json out = tileSetJson(facts);
        out["kind"] = "tileSet";
        std::fputs(jsonText(out).c_str(), stdout);
        return;
    }
    std::printf("tile set   %s\ntile size  %u x %u\ntiles      %u\n", facts.path.c_str(),
                facts.width, facts.height, facts.count);
}

void showWorld(const InfoOptions& options) {
    const World world = readWorld(options.file);
    // A world whose tile set is missing still has sizes and cells to show.
    std::optional<TileSetFacts> tiles;
    std::string missing;
    try {
        tiles = tileSetFacts(findTileSet(world, options.tiles));
    } catch (const Failure& failure) {
        missing = failure.what();
    }
    const CellCounts counts = countCells(world.cells, tiles ? tiles->count : 256);
    const std::string name = world.header.tileSetName;

    if (options.json) {
        nlohmann::json out = {{"kind", "world"},
                              {"path", world.path},
                              {"cols", world.header.cols},
                              {"rows", world.header.rows},
                              {"tileSetName", name}};
        out["tileSet"] = tiles ? tileSetJson(*tiles) : nlohmann::json(nullptr);
        if (!tiles) out["tileSetProblem"] = missing;
        out["cells"] = {{"total", world.cells.size()},
                        {"used", counts.used},
                        {"empty", counts.empty},
                        {"pastEnd", tiles ? nlohmann::json(counts.pastEnd) : nullptr}};
        std::fputs(jsonText(out).c_str(), stdout);
        return;
    }
    std::printf("world      %s\nsize       %u x %u cells\n", world.path.c_str(),
                unsigned(world.header.cols), unsigned(world.header.rows));
    std::printf("tile set   %s\n", name.empty() ? "(none)" : name.c_str());
    if (tiles) {
        std::printf("tiles      %u of %u x %u from %s\n", tiles->count, tiles->width,
                    tiles->height, tiles->path.c_str());
        std::printf("cells      %zu: %u used, %u empty, %u past the end of the set\n",
                    world.cells.size(), counts.used, counts.empty, counts.pastEnd);
    } else {
        std::printf("tiles      unknown (%s)\n", missing.c_str());
        std::printf("cells      %zu: %u used, %u empty\n", world.cells.size(), counts.used,
                    counts.empty);
    }
}

}  // namespace

void addInfoCommand(CLI::App& program, const Context&) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* info = program.add_subcommand(
        "info", "Print the sizes, tile set and cell counts of a world, or the layout of a tile set");
    info->add_option("file", options->file, "A world (.wld) or a tile set (.til)")
        ->required()
        ->check([](const std::string& file) {
            const std::string extension = lowerExtension(file);
            return extension == ".wld" || extension == ".til"
                       ? std::string()
                       : "'" + file + "' is neither a .wld nor a .til file";
        });
    info->add_option("--tiles", options->tiles, "The world's tile set, in place of the one it names");
    info->add_flag("--json", options->json, "Print JSON in place of text");
    info->footer(
        "Examples:\n"
        "  pavmap info world.wld\n"
        "  pavmap info tiles.til --json");
    info->callback([options] {
        if (lowerExtension(options->file) == ".til")
            showTileSet(*options);
        else
            showWorld(*options);
    });
}

}  // namespace pavmap
