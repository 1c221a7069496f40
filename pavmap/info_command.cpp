// pavmap info WORLD.wld|TILES.til... [--json]: sizes, tile set and cell counts;
// of several files, each in turn, or one JSON array of them.
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pavmap/batch.h"
#include "pavmap/worlds/cell_counts.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

struct InfoOptions {
    std::vector<std::string> files;
    std::string tiles;
    bool json = false;
};

// Plain values copied out of an open tile set, so that nothing here depends on the file once
// tileSetFacts has returned.
struct TileSetFacts {
    std::string path;
    std::uint32_t width = 0, height = 0, count = 0;
};

// Lets the failure of openTileSet pass: for a tile set named on the command line it fails that
// file, while showWorld catches it and goes on.
TileSetFacts tileSetFacts(const std::string& path) {
    til::TilFile tiles;
    openTileSet(tiles, path);
    return {path, tiles.width(), tiles.height(), tiles.count()};
}

// Names read from files are bytes; JSON text is UTF-8, so bytes that are not
// are shown as U+FFFD.
std::string jsonText(const nlohmann::json& value) {
    // With the library's default handler, dump would throw on such bytes. The `false` leaves other
    // non-ASCII characters as they are instead of escaping them.
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Serves both a tile set shown by itself, where showTileSet adds "kind", and the one nested in a
// world's object.
nlohmann::json tileSetJson(const TileSetFacts& facts) {
    return {{"path", facts.path},
            {"tileWidth", facts.width},
            {"tileHeight", facts.height},
            {"tileCount", facts.count}};
}

// Formats like printf, for emit.
template <typename... Values>
std::string format(const char* pattern, Values... values) {
    // The first call only measures. It leaves out the closing NUL, which the second call writes
    // too, so the buffer is one longer and loses that character again: for 255 with "%u", n is 3,
    // the buffer 4 and the result 3 characters. The values go through C variadic arguments, so
    // strings must come as c_str().
    const int n = std::snprintf(nullptr, 0, pattern, values...);
    std::string text(std::size_t(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, values...);
    text.pop_back();
    return text;
}

// The facts of one file: JSON into `json` with --json, else text printed.
void showTileSet(const std::string& file, const InfoOptions& options, nlohmann::json& json) {
    // If this throws, `json` stays null, which is how the command knows to leave the file out of
    // its JSON.
    const TileSetFacts facts = tileSetFacts(file);
    if (options.json) {
        json = tileSetJson(facts);
        json["kind"] = "tileSet";
        return;
    }
    emit(stdout, format("tile set   %s\ntile size  %u x %u\ntiles      %u\n", facts.path.c_str(),
                        facts.width, facts.height, facts.count));
}

// Only an unreadable world fails the file. A tile set that cannot be found or opened leaves
// `tiles` empty and its reason in `missing`, and both forms of output then say so.
void showWorld(const std::string& file, const InfoOptions& options, nlohmann::json& json) {
    const World world = readWorld(file);
    // A world whose tile set is missing still has sizes and cells to show.
    std::optional<TileSetFacts> tiles;
    std::string missing;
    try {
        tiles = tileSetFacts(findTileSet(world, options.tiles));
    } catch (const Failure& failure) {
        missing = failure.what();
    }
    // Without a tile set the count is taken as 256, more than any cell of one byte can name, so no
    // cell is counted as past the end.
    const CellCounts counts = countCells(world.cells, tiles ? tiles->count : 256);
    const std::string name = world.header.tileSetName;

    if (options.json) {
        nlohmann::json& out = json;
        out = {{"kind", "world"},
                              {"path", world.path},
                              {"cols", world.header.cols},
                              {"rows", world.header.rows},
                              {"tileSetName", name}};
        // The key is there in either case, null when the tile set is unknown; "tileSetProblem"
        // appears only then. Likewise "pastEnd" below is null and not 0, since 0 would claim that
        // the cells had been checked.
        out["tileSet"] = tiles ? tileSetJson(*tiles) : nlohmann::json(nullptr);
        if (!tiles) out["tileSetProblem"] = missing;
        out["cells"] = {{"total", world.cells.size()},
                        {"used", counts.used},
                        {"empty", counts.empty},
                        {"pastEnd", tiles ? nlohmann::json(counts.pastEnd) : nullptr}};
        return;
    }
    // The casts give the values the type that %u expects, as format's variadic call checks
    // nothing.
    std::string text = format("world      %s\nsize       %u x %u cells\n", world.path.c_str(),
                              unsigned(world.header.cols), unsigned(world.header.rows));
    text += format("tile set   %s\n", name.empty() ? "(none)" : name.c_str());
    if (tiles) {
        text += format("tiles      %u of %u x %u from %s\n", tiles->count, tiles->width,
                       tiles->height, tiles->path.c_str());
        text += format("cells      %zu: %u used, %u empty, %u past the end of the set\n",
                       world.cells.size(), counts.used, counts.empty, counts.pastEnd);
    } else {
        // The line on cells below leaves out the count past the end, which means nothing without
        // the size of the set.
        text += format("tiles      unknown (%s)\n", missing.c_str());
        text += format("cells      %zu: %u used, %u empty\n", world.cells.size(), counts.used,
                       counts.empty);
    }
    emit(stdout, text);
}

}  // namespace

// As with the import command, the parser writes into the shared options later, and the callback's
// copy of the pointer keeps them alive until it has run.
void addInfoCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* info = program.add_subcommand(
        "info", "Print the sizes, tile set and cell counts of a world, or the layout of a tile set");
    info->add_option("file", options->files,
                     "Worlds (.wld) or tile sets (.til); of more than one, each in turn, a blank "
                     "line between them, or with --json one array")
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
        "  pavmap info tiles.til --json\n"
        "  pavmap info levels/*.wld --json");
    info->callback([options, &context] {
        const std::vector<std::string>& files = options->files;
        // One slot for each file, null until its facts are known. Writing by index keeps the JSON
        // in the order of the command line, whatever order the files are finished in.
        std::vector<nlohmann::json> facts(files.size());
        const auto show = [&](std::size_t k) {
            // The blank line goes before each file but the first, so none follows the last.
            if (!options->json && k > 0) emit(stdout, "\n");
            if (lowerExtension(files[k]) == ".til")
                showTileSet(files[k], *options, facts[k]);
            else
                showWorld(files[k], *options, facts[k]);
        };
        // The JSON is printed once all is known, even when some failed.
        const auto printJson = [&] {
            // Text was already printed file by file, so there is nothing left to do without
            // --json.
            if (!options->json) return;
            nlohmann::json out = nlohmann::json::array();
            for (const nlohmann::json& one : facts)
                if (!one.is_null()) out.push_back(one);
            // One file gives its bare object, several give an array, even if only one of them
            // could be read. When a single file failed, `out` is still the empty array and nothing
            // is printed; when several all failed, the output is [].
            if (files.size() == 1 && !facts.front().is_null()) out = facts.front();
            if (files.size() > 1 || !out.empty()) std::fputs(jsonText(out).c_str(), stdout);
        };
        try {
            runBatch(context, files, show);
        } catch (const BatchFailed&) {
            // Prints what could be read, then throws on, so that the failure still reaches the
            // caller. Any other exception passes without JSON.
            printJson();
            throw;
        }
        printJson();
    });
}

}  // namespace pavmap
