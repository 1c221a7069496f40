// pavmap resize WORLD.wld... --size COLSxROWS [--anchor NAME] [--crop] [-o OUT.wld | FOLDER]
// Unlike the editor's Redim, which keeps the cells' byte order so that rows
// wrap, every cell keeps its column and row.
#include <string>

#include "formats/wld_file.h"
#include "pavmap/batch.h"
#include "pavmap/commands.h"
#include "pavmap/dimensions.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/output_file.h"
#include "pavmap/worlds/world_input.h"
#include "pavmap/worlds/world_resize.h"

namespace pavmap {

namespace {

// What the parser fills in, read but not changed by the jobs of the batch. The force flag matters
// only together with -o.
struct ResizeOptions {
    std::vector<std::string> worlds;
    std::string output;  // -o
    // Zero only until --size is parsed; that option is required, so resize sees the given size.
    std::uint16_t cols = 0, rows = 0;
    std::string anchor = "top-left";
    bool crop = false;
    bool force = false;
};

// `output` is the world itself where no -o was given.
void resize(const ResizeOptions& options, const std::string& input, const std::string& output,
            const Context& context) {
    const std::uint16_t cols = options.cols, rows = options.rows;
    Anchor anchor;
    // The result is not looked at: the parser has already limited the name to anchorNames(), and
    // both have to know the same names or anchor stays unset.
    anchorByName(options.anchor, anchor);
    if (!options.output.empty()) refuseUnwritable(output);
    const World world = readWorld(input);
    const Resized resized =
        resizeCells(world.cells, world.header.cols, world.header.rows, cols, rows, anchor);
    // Only cells that are not empty count. Going from 100 to 80 columns passes without --crop when
    // the 20 lost columns are empty, and fails when 12 used cells lie in them. Nothing has been
    // written at this point, so a refusal leaves the files as they were.
    if (resized.droppedUsed > 0 && !options.crop)
        fail(input, "Shrinking to " + std::to_string(cols) + "x" + std::to_string(rows) + " would drop " +
                                std::to_string(resized.droppedUsed) +
                                " cells that are not empty; give --crop to drop them");
    // Skipped when a world is written over itself, as its file is bound to exist. Coming after the
    // check above, it lets a loss of cells be told first.
    if (!options.output.empty()) refuseReplacing({output}, options.force);
    // A world without a tile set name passes null on, not an empty string.
    const char* name = world.header.tileSetName[0] ? world.header.tileSetName : nullptr;
    // A failed write comes back as a value, which tests true, and is turned into the command's
    // usual failure here.
    if (const ReplaceFault fault =
            wld::writeFile(output.c_str(), name, cols, rows, resized.cells.data()))
        fail(output, FileReplacement::faultText(fault.error));
    // Reached only with --crop, and told only once the new world has been written.
    if (resized.droppedUsed > 0)
        report(context, "dropped " + std::to_string(resized.droppedUsed) + " cells that were not empty");
    report(context, "wrote " + output + ", " + std::to_string(cols) + " x " + std::to_string(rows) +
                        " cells");
}

}  // namespace

void addResizeCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<ResizeOptions>();
    CLI::App* command = program.add_subcommand(
        "resize", "Give a world new sizes, every cell keeping its column and row");
    command->add_option("world", options->worlds, "The world files (.wld)")->required();
    command
        ->add_option_function<std::string>(
            "--size",
            [options](const std::string& text) {
                // The limit is on the product: 256x255 is 65280 cells and fits, 256x256 is 65536
                // and does not. As both sides are at least 1, neither can then exceed 65535, so
                // the casts below lose nothing.
                const auto size = parseDimensions(text, wld::maxCells, wld::maxCells);
                if (!size)
                    throw CLI::ValidationError(
                        "--size", "'" + text + "' is not COLSxROWS of 1 to 65535 cells in all");
                options->cols = std::uint16_t(size->a);
                options->rows = std::uint16_t(size->b);
            },
            "The new size in cells, at most 65535 of them")
        ->type_name("COLSxROWS")
        ->required();
    command->add_option("--anchor", options->anchor,
                        "Where the old cells stay: top-left (the default), top, top-right, left, "
                        "centre, right, bottom-left, bottom or bottom-right")
        ->check(CLI::IsMember(anchorNames()));
    command->add_flag("--crop", options->crop,
                      "Drop cells outside the new size even when they are not empty");
    command->add_option("-o,--output", options->output,
                        "The world to write (the world itself, replaced safely, by default); "
                        "with more than one world, the folder to write them into");
    command->add_flag("--force", options->force, "Replace the -o world if it already exists");
    command->footer(
        "Examples:\n"
        "  pavmap resize world.wld --size 120x80 --anchor centre\n"
        "  pavmap resize levels/*.wld --size 64x48 -o bigger");
    command->callback([options, &context] {
        // Without -o the naming function gives back the input path, which is what makes the resize
        // happen in place.
        const std::vector<std::string> outputs = outputsFor(
            options->worlds, options->output, [](const std::string& world) { return world; });
        runBatch(context, options->worlds,
                 [&](std::size_t k) { resize(*options, options->worlds[k], outputs[k], context); });
    });
}

}  // namespace pavmap
