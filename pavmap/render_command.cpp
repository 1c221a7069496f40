// pavmap render WORLD.wld [-o OUT.png] [--scale N] [--empty transparent|INDEX]
//                         [--grid] [--grid-index INDEX] [--tiles FILE.til]
// pavmap render TILES.til [-o OUT.png] [--scale N] [--grid] [--grid-index INDEX]
//                         [--columns N]
#include <optional>
#include <string>

#include "pavmap/worlds/cell_counts.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/indexed_png.h"
#include "pavmap/palette_index.h"
#include "pavmap/sheets/tile_sheet.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_picture.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

struct RenderOptions {
    std::string world;  // or a tile set
    std::string output;
    std::string tiles;
    std::optional<std::uint8_t> empty;  // none: transparent
    bool grid = false;
    unsigned gridIndex = 8;
    unsigned scale = 1;
    std::uint32_t columns = 0;  // 0: the layout export gives the sheet
};

// A tile set as a sheet, in the layout export gives its sheet.
void renderTileSet(const RenderOptions& options, const Context& context) {
    if (!options.output.empty()) refuseUnwritable(options.output);
    til::TilFile tileFile;
    openTileSet(tileFile, options.world);
    if (tileFile.count() == 0) fail(options.world, "Holds no tiles to draw");
    TileSheet sheet;
    sheet.count = tileFile.count();
    sheet.layout = options.columns
                       ? sheetLayoutWithColumns(sheet.count, std::min(options.columns, sheet.count))
                       : sheetLayout(sheet.count, tileFile.width(), tileFile.height());
    sheet.scale = options.scale;
    if (options.grid) sheet.grid = std::uint8_t(options.gridIndex);
    const std::uint32_t width = sheet.width(tileFile.width());
    const std::uint32_t height = sheet.height(tileFile.height());

    const std::string output = options.output.empty()
                                   ? withExtension(options.world, "") + "-tiles.png"
                                   : options.output;
    OutputFile file(output, {options.world});
    IndexedPng png(file, width, height, std::nullopt);
    drawTileSheet(tileFile, options.world, sheet,
                  [&png](const std::uint8_t* row) { png.writeRow(row); });
    png.finish();
    file.commit();
    report(context, "wrote " + output + ", " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, " + std::to_string(sheet.count) +
                        " tiles in " + std::to_string(sheet.layout.columns) + " columns");
}

void render(const RenderOptions& options, const Context& context) {
    if (!options.output.empty()) refuseUnwritable(options.output);
    const World world = readWorld(options.world);
    const std::string tilesPath = findTileSet(world, options.tiles);
    til::TilFile tileFile;
    openTileSet(tileFile, tilesPath);
    const std::uint32_t placeable = std::min(tileFile.count(), wld::placeableTiles);
    const std::vector<std::uint8_t> tiles = readTiles(tileFile, tilesPath, 0, placeable);

    PictureOptions picture;
    picture.scale = options.scale;
    picture.empty = options.empty;
    if (options.grid) picture.grid = std::uint8_t(options.gridIndex);
    const WorldPicture image(world.cells, world.header.cols, world.header.rows, tileFile.width(),
                             tileFile.height(), tileFile.count(), tiles, picture);

    const std::string output =
        options.output.empty() ? withExtension(options.world, ".png") : options.output;
    OutputFile file(output, {options.world, tilesPath});
    IndexedPng png(file, image.width(), image.height(), image.transparent());
    image.rows([&png](const std::uint8_t* row) { png.writeRow(row); });
    png.finish();
    file.commit();

    const CellCounts counts = countCells(world.cells, tileFile.count());
    if (counts.pastEnd > 0)
        report(context, "warning: " + std::to_string(counts.pastEnd) +
                            " cells name tiles past the end of " + tilesPath + " (" +
                            std::to_string(tileFile.count()) + " tiles); drawn grey");
    report(context, "wrote " + output + ", " + std::to_string(image.width()) + " x " +
                        std::to_string(image.height()) + " pixels");
}

}  // namespace

void addRenderCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = program.add_subcommand(
        "render",
        "Draw every cell of a world, or every tile of a tile set, into an 8-bit indexed PNG in "
        "the editor's palette");
    render
        ->add_option("file", options->world,
                     "The world (.wld), or a tile set (.til) to draw as a sheet of its tiles in "
                     "the layout export gives its sheet")
        ->required();
    render->add_option("-o,--output", options->output,
                       "The PNG to write; WORLD.png or TILES-tiles.png by default");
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
    render
        ->add_option("--columns", options->columns,
                     "For a tile set: N tiles to a row, in place of the export's layout")
        ->check(CLI::Range(1u, 65535u));
    render->add_option("--grid-index", options->gridIndex,
                       "Palette index of the grid lines (default 8, dark grey)")
        ->check(paletteIndex);
    render->footer(
        "Examples:\n"
        "  pavmap render world.wld --scale 2 --grid\n"
        "  pavmap render tiles.til --columns 8 --grid");
    render->callback([options, &context] {
        const bool tileSet = lowerExtension(options->world) == ".til";
        if (tileSet && (options->empty || !options->tiles.empty()))
            throw CLI::ValidationError("--empty and --tiles", "are for worlds, not tile sets");
        if (!tileSet && options->columns)
            throw CLI::ValidationError("--columns", "is for tile sets; a world has its own");
        if (tileSet)
            renderTileSet(*options, context);
        else
            pavmap::render(*options, context);
    });
}

}  // namespace pavmap
