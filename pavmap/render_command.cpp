// pavmap render WORLD.wld... [-o OUT.png | FOLDER] [--scale N] [--empty transparent|INDEX]
//                         [--grid] [--grid-index INDEX] [--tiles FILE.til]
// pavmap render TILES.til... [-o OUT.png | FOLDER] [--scale N] [--grid] [--grid-index INDEX]
//                         [--columns N]
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "pavmap/batch.h"
#include "pavmap/worlds/cell_counts.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/indexed_png.h"
#include "pavmap/palette_index.h"
#include "pavmap/sheets/tile_sheet.h"
#include "pavmap/worlds/tile_set_cache.h"
#include "pavmap/worlds/world_grid.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_picture.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

// The parsed command line, one object for the whole command. In a batch each job works on its own
// copy, in which it sets world and output; the parser fills in the rest.
struct RenderOptions {
    std::vector<std::string> inputs;
    std::string world;  // one of the inputs: a world or a tile set
    std::string output;  // its picture
    std::string tiles;
    std::optional<std::uint8_t> empty;  // none: transparent
    bool grid = false;
    // Read only when grid is set, and narrowed to a byte there.
    unsigned gridIndex = 8;
    unsigned scale = 1;
    std::uint32_t columns = 0;  // 0: the layout export gives the sheet
    std::string overview;       // --world: one picture of all the worlds
};

// Puts a finished picture in place of its old file once the work's thread has
// gone on (finishLater), then reports what was done.
void commitLater(const std::shared_ptr<OutputFile>& file, const Context& context,
                 std::vector<std::string> reports) {
    // The work may run after the caller has returned, so the lambda shares ownership of the file
    // and owns the texts. The context is held by reference and has to outlive the work. The commit
    // comes before the reports, so that a commit that throws is not followed by a "wrote" line.
    finishLater([file, &context, reports = std::move(reports)] {
        file->commit();
        for (const std::string& text : reports) report(context, text);
    });
}

// A tile set as a sheet, in the layout export gives its sheet.
void renderTileSet(const RenderOptions& options, const Context& context) {
    // Asked before the tile set is opened, so that an output refused here costs no drawing.
    refuseUnwritable(options.output);
    til::TilFile tileFile;
    openTileSet(tileFile, options.world);
    // Also keeps the clamp below from giving a layout of zero columns.
    if (tileFile.count() == 0) fail(options.world, "Holds no tiles to draw");
    TileSheet sheet;
    sheet.count = tileFile.count();
    // A row is never made wider than the tiles can fill: --columns 50 on a set of 12 tiles gives
    // 12 columns.
    sheet.layout = options.columns
                       ? sheetLayoutWithColumns(sheet.count, std::min(options.columns, sheet.count))
                       : sheetLayout(sheet.count, tileFile.width(), tileFile.height());
    sheet.scale = options.scale;
    if (options.grid) sheet.grid = std::uint8_t(options.gridIndex);
    const std::uint32_t width = sheet.width(tileFile.width());
    const std::uint32_t height = sheet.height(tileFile.height());

    const std::string& output = options.output;
    // Shared rather than local, because commitLater hands it to work that may outlast this
    // function.
    const auto file = std::make_shared<OutputFile>(output, std::vector<std::string>{options.world});
    {  // done with the file before another thread commits it
        IndexedPng png(*file, width, height, std::nullopt);
        // Each finished row goes straight from the drawing to the encoder, so no whole picture is
        // gathered here.
        drawTileSheet(tileFile, options.world, sheet,
                      [&png](const std::uint8_t* row) { png.writeRow(row); });
        png.finish();
    }
    // The texts are built now, from values that are gone once this function returns.
    commitLater(file, context,
                {"wrote " + output + ", " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, " + std::to_string(sheet.count) + " tiles in " +
                 std::to_string(sheet.layout.columns) + " columns"});
}

// Draws one world with the tile set found for it and queues the commit. The cache is shared by all
// jobs of the batch; the shared pointer taken from it keeps the loaded tiles alive for as long as
// the picture is being drawn.
void render(const RenderOptions& options, const Context& context, TileSetCache& cache) {
    refuseUnwritable(options.output);
    const World world = readWorld(options.world);
    const std::string tilesPath = findTileSet(world, options.tiles);
    const std::shared_ptr<const LoadedTiles> tileSet = cache.tiles(tilesPath);
    const LoadedTiles& tileFile = *tileSet;

    PictureOptions picture;
    picture.scale = options.scale;
    picture.empty = options.empty;
    if (options.grid) picture.grid = std::uint8_t(options.gridIndex);
    const WorldPicture image(world.cells, world.header.cols, world.header.rows, tileFile.width,
                             tileFile.height, tileFile.count, tileFile.pixels, picture);

    const std::string& output = options.output;
    const auto file =
        std::make_shared<OutputFile>(output, std::vector<std::string>{options.world, tilesPath});
    {  // done with the file before another thread commits it
        IndexedPng png(*file, image.width(), image.height(), image.transparent());
        image.rows([&png](const std::uint8_t* row) { png.writeRow(row); });
        png.finish();
    }

    std::vector<std::string> reports;
    // Cells that name a tile past the end do not stop the picture: they are counted apart from the
    // drawing and give a warning. It is queued ahead of the "wrote" line, and both wait for the
    // commit.
    const CellCounts counts = countCells(world.cells, tileFile.count);
    if (counts.pastEnd > 0)
        reports.push_back("warning: " + std::to_string(counts.pastEnd) +
                          " cells name tiles past the end of " + tilesPath + " (" +
                          std::to_string(tileFile.count) + " tiles); drawn grey");
    reports.push_back("wrote " + output + ", " + std::to_string(image.width()) + " x " +
                      std::to_string(image.height()) + " pixels");
    commitLater(file, context, std::move(reports));
}

// Decides how an input is treated throughout the command: whatever lacks this extension is taken
// for a world.
bool isTileSet(const std::string& path) { return lowerExtension(path) == ".til"; }

// One world of an overview, with what it is drawn with.
struct Shown {
    World world;
    std::shared_ptr<const LoadedTiles> tiles;
    // Built in place once the two members above hold their final values, and, being declared last,
    // destroyed before them. Keep this order, as the picture is made from their cells and pixels.
    std::optional<WorldPicture> picture;
};

// Every world, drawn as alone, in one picture: side by side in the grid that
// export --world gives the maps in its world file; transparent between them.
// Written only when every world could be read.
void renderOverview(const RenderOptions& options, const Context& context) {
    refuseUnwritable(options.overview);
    const std::vector<std::string>& inputs = options.inputs;
    // One slot per input, made before the jobs start, so that no job makes the vector grow and
    // move the slots of others. The index k means the same input in inputs, shown, sizes and
    // grid.places.
    std::vector<Shown> shown(inputs.size());
    TileSetCache cache;
    PictureOptions picture;
    picture.scale = options.scale;
    picture.empty = options.empty;
    if (options.grid) picture.grid = std::uint8_t(options.gridIndex);
    picture.amongOthers = true;
    // A job writes only to its own slot; the cache is what the jobs share. The code below
    // dereferences every picture, so it relies on runBatch returning normally only when each slot
    // has been filled.
    runBatch(context, inputs, [&](std::size_t k) {
        Shown& one = shown[k];
        one.world = readWorld(inputs[k]);
        one.tiles = cache.tiles(findTileSet(one.world, options.tiles));
        const LoadedTiles& t = *one.tiles;
        one.picture.emplace(one.world.cells, one.world.header.cols, one.world.header.rows,
                            t.width, t.height, t.count, t.pixels, picture);
    });

    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    for (const Shown& one : shown) sizes.emplace_back(one.picture->width(), one.picture->height());
    const WorldGrid grid = worldGrid(inputs, sizes);
    // The picture ends at the furthest right and bottom edges of the worlds. With worlds 100 and
    // 60 pixels wide placed at x 0 and 110, the width is the larger of 100 and 170.
    std::uint64_t width = 0, height = 0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        width = std::max<std::uint64_t>(width, grid.places[k].x + sizes[k].first);
        height = std::max<std::uint64_t>(height, grid.places[k].y + sizes[k].second);
    }
    // A PNG stores each side in 31 bits. Checking here, on the 64-bit sums, also keeps the casts
    // below from cutting anything off.
    if (width > 0x7fffffff || height > 0x7fffffff)
        fail(options.overview, "would be " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels, more than a PNG holds");

    // Opened only after every world has been read and the size accepted. It stays local, because
    // this picture is committed here and not through finishLater.
    OutputFile file(options.overview, inputs);
    IndexedPng png(file, std::uint32_t(width), std::uint32_t(height), transparentIndex);
    // One byte a pixel, and one row reused for the whole height, so the full picture is never
    // held.
    std::vector<std::uint8_t> line(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Cleared for every row; otherwise the gaps and the space below shorter worlds would
        // repeat pixels of the row before.
        std::fill(line.begin(), line.end(), transparentIndex);
        const std::uint32_t gridRow = y / grid.placeH, within = y % grid.placeH;
        for (std::uint32_t c = 0; c < grid.columns; ++c) {
            const std::size_t at = std::size_t(gridRow) * grid.columns + c;
            // The last grid row may be partly filled: 5 worlds in 3 columns leave position 5
            // without a world, and the loop stops there. The order list turns a grid position into
            // an input index.
            if (at >= grid.order.size()) break;
            const std::size_t k = grid.order[at];
            // A world shorter than its place leaves the rest of its column transparent. The row is
            // drawn directly into the line at the world's own x.
            if (within < sizes[k].second) shown[k].picture->row(within, line.data() + grid.places[k].x);
        }
        png.writeRow(line.data());
    }
    // The encoder has to finish before the file is committed, or the picture put in place would
    // lack its end.
    png.finish();
    file.commit();
    report(context, "wrote " + options.overview + ", " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, " + std::to_string(inputs.size()) +
                        " worlds in " + std::to_string(grid.columns) + " columns");
}

}  // namespace

// The options are held by a shared pointer because the parser fills them, and the callbacks read
// them, after this function has returned. The context is captured by reference and must live until
// parsing and the command are over.
void addRenderCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = program.add_subcommand(
        "render",
        "Draw every cell of a world, or every tile of a tile set, into an 8-bit indexed PNG in "
        "the editor's palette");
    render
        ->add_option("file", options->inputs,
                     "The worlds (.wld), or tile sets (.til) to draw as a sheet of their tiles in "
                     "the layout export gives its sheet")
        ->required();
    render->add_option("-o,--output", options->output,
                       "The PNG to write (WORLD.png or TILES-tiles.png by default); with more "
                       "than one file, the folder to write their pictures into");
    render->add_option("--tiles", options->tiles,
                       "The tile set to draw with, in place of the one the world names");
    render->add_option("--scale", options->scale, "Repeat every pixel N x N times")
        ->check(CLI::Range(1, 16));
    render
        ->add_option_function<std::string>(
            "--empty",
            [options](const std::string& text) {
                options->empty = transparentOrIndex(text);
            },
            "Empty cells: transparent (the default) or a palette index 0-255")
        ->type_name("transparent|INDEX");
    render->add_flag("--grid", options->grid, "Draw a one-pixel line between cells or tiles");
    // The range leaves out 0, which therefore keeps its meaning of "not given" in the options.
    render
        ->add_option("--columns", options->columns,
                     "For a tile set: N tiles to a row, in place of the export's layout")
        ->check(CLI::Range(1u, 65535u));
    render->add_option("--grid-index", options->gridIndex,
                       "Palette index of the grid lines (default 8, dark grey)")
        ->check(paletteIndex);
    render->add_option("--world", options->overview,
                       "Draw all the worlds into this one PNG, side by side in the order of "
                       "their names, as export --world places their maps (in place of a "
                       "picture of each)");
    render->footer(
        "Examples:\n"
        "  pavmap render world.wld --scale 2 --grid\n"
        "  pavmap render tiles.til --columns 8 --grid\n"
        "  pavmap render levels/*.wld --world game.png");
    // Runs once the arguments are parsed. All inputs are checked in the first loop before any is
    // drawn, so a combination that does not fit leaves nothing half done.
    render->callback([options, &context] {
        for (const std::string& input : options->inputs) {
            const bool tileSet = isTileSet(input);
            if (tileSet && (options->empty || !options->tiles.empty()))
                throw CLI::ValidationError("--empty and --tiles", "are for worlds, not tile sets");
            if (!tileSet && options->columns)
                throw CLI::ValidationError("--columns", "is for tile sets; a world has its own");
            if (tileSet && !options->overview.empty())
                throw CLI::ValidationError("--world", "draws worlds, not tile sets");
        }
        if (!options->overview.empty()) {
            if (!options->output.empty())
                throw CLI::ValidationError("--world and -o", "each name the picture; give one");
            // Many large worlds side by side make a row longer than there may
            // be memory for.
            try {
                renderOverview(*options, context);
            } catch (const std::bad_alloc&) {
                fail(options->overview, "not enough memory to draw so many worlds at once");
            }
            return;
        }
        // The names used where -o gives none. The "-tiles" suffix keeps a world and a tile set of
        // one name apart: game.wld becomes game.png, game.til becomes game-tiles.png.
        const std::vector<std::string> outputs =
            outputsFor(options->inputs, options->output, [](const std::string& input) {
                return isTileSet(input) ? withExtension(input, "") + "-tiles.png"
                                        : withExtension(input, ".png");
            });
        // Declared outside the batch, so that worlds drawn with the same tile set can share it.
        TileSetCache cache;
        runBatch(context, options->inputs, [&](std::size_t k) {
            // A copy for each job, since world and output differ from job to job and the shared
            // options must stay unchanged meanwhile.
            RenderOptions one = *options;
            one.world = options->inputs[k];
            one.output = outputs[k];
            if (isTileSet(one.world))
                renderTileSet(one, context);
            else
                pavmap::render(one, context, cache);
        });
    });
}

}  // namespace pavmap
