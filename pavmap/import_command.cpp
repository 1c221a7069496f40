// pavmap import SHEET.png... --tile WxH [-o OUT.til | FOLDER] [--nearest | --dither[=KIND]]
//     [--alpha-threshold N] [--crop] [--force]
// pavmap import MAP.tmx|MAP.tmj... [-o OUT.wld | FOLDER] [--nearest | --dither[=KIND]]
//     [--alpha-threshold N] [--force]
#include <cstdio>
#include <memory>
#include <optional>
#include <new>
#include <string>

#include "formats/palette.h"
#include "pavmap/batch.h"
#include "pavmap/commands.h"
#include "pavmap/dimensions.h"
#include "pavmap/files/failure.h"
#include "pavmap/tiled/map_import.h"
#include "pavmap/sheets/sheet_import.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

// Filled by the parser once for the whole command. The batch then gives each input its own copy,
// in which `input` and `output` are set; in the parsed original `input` stays empty and `output`
// holds what -o gave.
struct ImportOptions {
    std::vector<std::string> inputs;
    std::string input;   // one of them
    std::string output;  // its output
    std::optional<Dimensions> tile;  // a sheet's tile size
    bool nearest = false;
    // Empty unless --dither was given; a value here outranks `nearest`.
    std::optional<Matching> dither;
    bool crop = false;
    bool force = false;
    // Held to 0 to 255 by the option's check, so the later cast to a byte loses nothing.
    unsigned transparent = 0;
    // Optional, so that a threshold given with an exact import can be told from the default and
    // refused.
    std::optional<unsigned> alphaThreshold;
};

// Plain --dither: the kind that measures best on real art (docs/benchmarks.md).
constexpr Matching bestDither = Matching::ordered;

// Decides between the two importers. The input check lets through four extensions, and whatever is
// not .png counts as a map, .json included; the comparison is in lower case, so SHEET.PNG is a
// sheet.
bool isSheet(const std::string& path) { return lowerExtension(path) == ".png"; }

// When both flags are given, --dither wins over --nearest; with neither, the match is exact.
Matching matchingOf(const ImportOptions& options) {
    return options.dither ? *options.dither : options.nearest ? Matching::nearest : Matching::exact;
}

// The default of 1 makes only alpha 0 transparent, as 0 is the one value below it. A given value
// is within 1 to 255 by the option's check, so the cast keeps it.
std::uint8_t alphaThresholdOf(const ImportOptions& options) {
    return std::uint8_t(options.alphaThreshold.value_or(1));
}

// Whenever pixels of partial alpha were decided, -v or not: how many went
// which way, so that a soft edge made hard is never a surprise.
void warnPartialAlpha(const ImportOptions& options, const MatchStats& stats) {
    // Both ways count: with 30 pixels made transparent and 12 made opaque, the warning speaks of
    // 42. Zero means nothing was decided, and no warning is due.
    const std::uint64_t partial = stats.partialTransparent + stats.partialOpaque;
    if (partial == 0) return;
    emit(stderr, "pavmap: warning: " + shownName(options.input) + ": " + counted(partial, "pixel") +
                     " of partial alpha, alpha below " + std::to_string(alphaThresholdOf(options)) +
                     " made transparent: " + std::to_string(stats.partialTransparent) + " transparent, " +
                     std::to_string(stats.partialOpaque) + " opaque\n");
}

// What a nearest or dithered match did: the warning of partial alpha always,
// and with -v the differences, in CIEDE2000 for every way alike.
void reportMatch(const Context& context, const ImportOptions& options, const MatchStats& stats) {
    // Comes before the test for an exact match, so the warning does not depend on the kind of
    // match or on -v.
    warnPartialAlpha(options, stats);
    if (matchingOf(options) == Matching::exact) return;
    // snprintf is told this size, so a longer line would be cut short, not written past the end.
    char text[200];
    // The share is of the moved pixels, not of the whole picture: 3 over 5 among 12 moved gives
    // 25.0%. With none moved it is set to 0, which avoids a division by zero.
    std::snprintf(text, sizeof text,
                  "%s moved to an entry of another colour: CIEDE2000 at most %.2f, %.2f on average, "
                  "%.1f%% of them over 5",
                  counted(stats.moved, "pixel").c_str(), stats.largestDeltaE, stats.meanDeltaE(),
                  stats.moved ? 100.0 * double(stats.overFive) / double(stats.moved) : 0.0);
    report(context, text);
}

// Needs `options.tile` to be set, since it is dereferenced unchecked; the command's callback
// refuses a sheet without --tile before the batch starts. `options` must be the input's own copy,
// with `input` and `output` filled in.
void importSheetFile(const ImportOptions& options, const Context& context,
                     const palette::Widened& palette) {
    SheetImport job;
    job.sheet = options.input;
    job.output = options.output;
    job.tileW = options.tile->a;
    job.tileH = options.tile->b;
    job.matching = matchingOf(options);
    job.differences = context.verbose;  // only -v shows them
    job.crop = options.crop;
    job.force = options.force;
    job.transparentIndex = std::uint8_t(options.transparent);
    job.alphaThreshold = alphaThresholdOf(options);
    // The warnings and reports below describe a finished import: when this call throws, none of
    // them is printed.
    const SheetReport r = importSheet(job, palette);
    // Either count alone is enough: a sheet 100 pixels wide with tiles of 16 has 4 columns left
    // over, even if its height divides evenly.
    if (r.droppedW || r.droppedH)
        emit(stderr, "pavmap: warning: " + shownName(job.sheet) + ": dropped " +
                         std::to_string(r.droppedW) + " columns and " + std::to_string(r.droppedH) +
                         " rows of pixels at the right and bottom, which make no whole tile\n");
    report(context, job.output + ": " + std::to_string(r.tiles) + " tiles of " +
                        std::to_string(job.tileW) + " x " + std::to_string(job.tileH) + " from " +
                        job.sheet);
    reportMatch(context, options, r.stats);
}

// `turns` and `tilesets` are shared by the whole batch, and `input` is this map's place in it, the
// number its turn goes by. The job holds bare pointers to both, so they must outlive the call. The
// turn is not ended here but by the caller's Ending, which also covers an exception.
void importMapFile(const ImportOptions& options, const Context& context,
                   const palette::Widened& palette, WriteTurns& turns, std::size_t input,
                   TilesetTilesCache& tilesets) {
    MapImport job;
    job.turns = &turns;
    job.input = input;
    job.tilesets = &tilesets;
    job.map = options.input;
    job.output = options.output;
    job.matching = matchingOf(options);
    job.differences = context.verbose;  // only -v shows them
    job.force = options.force;
    job.transparentIndex = std::uint8_t(options.transparent);
    job.alphaThreshold = alphaThresholdOf(options);
    const MapReport r = importMap(job, palette);
    if (!r.columnsWarning.empty())
        std::fprintf(stderr, "pavmap: warning: %s\n", shownText(r.columnsWarning).c_str());
    // The message gives both names, the one the map asked for and the one in use, because a user
    // looking for the first would not find it.
    if (!r.unusableName.empty())
        emit(stderr, "pavmap: warning: " + shownName(job.map) + ": the map names its tile set " +
                         quoted(r.unusableName) + ", which is not a file name of its own; the tile set is " +
                         shownName(r.tileSet) + "\n");
    report(context, job.output + ": " + std::to_string(r.cols) + " x " + std::to_string(r.rows) +
                        " cells, tile set " + r.tileSet + " of " + std::to_string(r.tiles) +
                        " tiles");
    // Not only with -v: such cells were most likely drawn in Tiled with a
    // stand-in or padding tile, and the world keeps them as the editor does.
    if (r.pastEnd) {
        const bool one = r.pastEnd == 1;
        // Three cases: nothing when no such cell is on a padding place; a plain remark when the
        // only cell past the end is on one; otherwise a count, so that 5 cells past the end with 2
        // on padding read ", 2 of them a padding place of the sheet".
        const std::string padding = r.onPadding == 0 ? ""
                                    : one            ? ", a padding place of the sheet"
                                                     : ", " + std::to_string(r.onPadding) +
                                                " of them a padding place of the sheet";
        emit(stderr, "pavmap: warning: " + shownName(job.map) + ": " + counted(r.pastEnd, "cell") +
                         (one ? " uses" : " use") + " a tile past the " + std::to_string(r.tiles) +
                         " of the tile set" + padding + "; the world keeps " + (one ? "it" : "them") +
                         "\n");
    }
    reportMatch(context, options, r.stats);
}

}  // namespace

// The options live in a shared_ptr because the parser fills them and runs the callback after this
// function has returned; the lambdas that capture the pointer keep alive the fields that the other
// options are bound to by reference. `context` is captured by reference, so it must outlive the
// parse.
void addImportCommand(CLI::App& program, const Context& context) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = program.add_subcommand(
        "import",
        "Make a tile set (.til) from a PNG sheet, or a world (.wld, with its .til beside it) from "
        "a Tiled map (.tmx or .tmj). Colours map to the editor's palette exactly, and only alpha 0 "
        "is transparent, unless --nearest or --dither is given");
    command->add_option("input", options->inputs, "PNG sheets, or Tiled maps (.tmx or .tmj)")
        ->required()
        ->check([](const std::string& file) {
            // A validator answers with an empty string to accept a value and with the message to
            // show when it refuses it.
            const std::string extension = lowerExtension(file);
            return extension == ".png" || extension == ".tmx" || extension == ".tmj" ||
                           extension == ".json"
                       ? std::string()
                       : "'" + file + "' is neither a .png sheet nor a .tmx or .tmj map";
        });
    command->add_option("-o,--output", options->output,
                        "The tile set or world to write (default: the input's name with .til "
                        "for a sheet, .wld for a map; a map's tile set goes beside its world); "
                        "with more than one input, the folder to write them into");
    command
        ->add_option_function<std::string>(
            "--tile",
            [options](const std::string& text) {
                // An empty result means the text is no usable size. Throwing then ends the parse,
                // so the callback below sees either a valid size or no --tile at all.
                options->tile = parseDimensions(text, 255, 255 * 255);
                if (!options->tile)
                    throw CLI::ValidationError(
                        "--tile", "'" + text + "' is not WxH with W and H from 1 to 255");
            },
            "The size of a sheet's tiles, 1 to 255 pixels each way; they are read left to "
            "right, top to bottom")
        ->type_name("WxH");
    command->add_flag("--nearest", options->nearest,
                      "Give a colour that is not in the palette the entry a person would pick: "
                      "the smallest CIEDE2000 difference in CIELab (D65, from the colours as the "
                      "editor's window shows them), with a cost for a change of hue so that "
                      "dark and muted colours keep theirs; the lowest entry on a tie. Alpha "
                      "below --alpha-threshold is transparent, the rest opaque. -v tells how "
                      "many pixels moved and by how much, in CIEDE2000's ΔE (about 1 is the "
                      "least one sees)");
    command
        ->add_option_function<std::string>(
            "--dither",
            [options](const std::string& kind) {
                // The text is empty when --dither stands alone, which expected(0, 1) allows; any
                // other word than the two kinds ends the parse with an error.
                if (kind.empty())
                    options->dither = bestDither;
                else if (kind == "ordered")
                    options->dither = Matching::ordered;
                else if (kind == "diffusion")
                    options->dither = Matching::diffusion;
                else
                    throw CLI::ValidationError("--dither", "'" + kind + "' is neither ordered nor diffusion");
            },
            "As --nearest, mixing entries to match colours the palette lacks, within each tile "
            "only, so that a tile comes out the same wherever it stands. ordered: a regular "
            "pattern of at most three close entries for each colour; diffusion: the error "
            "carried on to the neighbours, damped and bounded, left out in flat areas and "
            "along edges. Alone, the kind that measures best (ordered); -v reports as "
            "--nearest does")
        ->expected(0, 1)
        ->type_name("[ordered|diffusion]");
    // 0 is refused because no alpha lies below it: even fully transparent pixels would come out
    // opaque.
    command
        ->add_option("--alpha-threshold", options->alphaThreshold,
                     "With --nearest or --dither: alpha below N is transparent, the rest "
                     "opaque (1 to 255, default 1: only alpha 0 is transparent); a warning "
                     "counts the pixels of partial alpha decided either way")
        ->check(CLI::Range(1u, 255u))
        ->type_name("N");
    command->add_flag("--crop", options->crop,
                      "Drop the pixels at the right and bottom of a sheet that make no whole "
                      "tile, with a warning, instead of refusing the sheet");
    command->add_flag("--force", options->force,
                      "Replace outputs that already exist (a map's tile set that already holds "
                      "the same tiles is left as it is)");
    // The range is that of a palette index in one byte, which the importers' casts rely on.
    command
        ->add_option("--transparent", options->transparent,
                     "The palette entry that fully transparent pixels become (default 0)")
        ->check(CLI::Range(0u, 255u));
    command->footer(
        "Examples:\n"
        "  pavmap import sheet.png --tile 16x16 --dither --alpha-threshold 128 -v\n"
        "  pavmap import maps/world.tmx -o world.wld\n"
        "  pavmap import maps/*.tmx -o worlds");
    // Runs once the whole command line is parsed. Every check on the options and the inputs comes
    // before the batch, so a wrong command line is refused before the first input is imported.
    command->callback([options, &context] {
        // Made once and only read afterwards, so all the inputs can share it.
        const palette::Widened palette = palette::widened(builtinPalette);
        // Looks at whether the option was given, not at its value: even --alpha-threshold 1, which
        // equals the default, is refused with an exact match.
        if (options->alphaThreshold && matchingOf(*options) == Matching::exact)
            throw CLI::ValidationError("--alpha-threshold",
                                       "decides partial alpha for --nearest and --dither; an "
                                       "exact import takes only alpha 0 as transparent");
        // A sheet needs --tile and a map refuses it, so one command cannot mix the two: with
        // sheet.png and world.tmx, one of these errors is thrown whether --tile is given or not.
        for (const std::string& input : options->inputs) {
            const bool sheet = isSheet(input);
            if (sheet && !options->tile)
                throw CLI::RequiredError("--tile WxH, the size of the sheet's tiles,");
            if (!sheet && (options->tile || options->crop))
                throw CLI::ValidationError("--tile and --crop",
                                           "are for PNG sheets; a map gives its own tile size");
        }
        // Output k belongs to input k; the batch below relies on the two lists having the same
        // order.
        const std::vector<std::string> outputs =
            outputsFor(options->inputs, options->output, [](const std::string& input) {
                return withExtension(input, isSheet(input) ? ".til" : ".wld");
            });
        // One place for each input, as `end` writes to place k without checking it. It and the
        // cache are declared outside the batch's function because all the inputs must use the same
        // ones.
        WriteTurns turns(options->inputs.size());
        TilesetTilesCache tilesets;
        runBatch(context, options->inputs, [&](std::size_t k) {
            // Declared first, so that it is destroyed last, after the import has returned or
            // thrown. If an input's turn were never ended, each later one that awaits its own
            // would wait forever.
            const WriteTurns::Ending ending(turns, k);
            // A copy, since inputs may be worked on at once and setting `input` and `output` in
            // the shared options would mix them up.
            ImportOptions one = *options;
            one.input = options->inputs[k];
            one.output = outputs[k];
            // A sheet of the largest sizes, or an interlaced one, which is
            // decoded whole, can need more memory than there is.
            try {
                if (isSheet(one.input))
                    importSheetFile(one, context, palette);
                else
                    importMapFile(one, context, palette, turns, k, tilesets);
            } catch (const std::bad_alloc&) {
                // Turns a lack of memory into a failure that names this input. The memory taken by
                // the import has been released by the unwinding before this runs, and `ending`
                // still ends the turn.
                fail(one.input, "not enough memory to import it");
            }
        });
    });
}

}  // namespace pavmap
