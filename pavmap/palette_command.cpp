// pavmap palette [-o FILE]
// The editor's palette as a file for paint programs: draw with its colours,
// then import the drawing.
#include <algorithm>
#include <string>

#include "formats/palette.h"
#include "pavmap/commands.h"
#include "pavmap/files/failure.h"
#include "pavmap/colour/palette_files.h"
#include "pavmap/files/path_names.h"

namespace pavmap {

namespace {

struct PaletteOptions {
    std::string output = "pavonel.gpl";
};

// Expects the extension in the form lowerExtension returns, since the comparison is exact.
bool knownExtension(const std::string& extension) {
    const auto& known = paletteExtensions();
    return std::find(known.begin(), known.end(), extension) != known.end();
}

}  // namespace

// Only registers the command; the file is written when the parser runs the callback, so `context`,
// captured by reference, must live until then.
void addPaletteCommand(CLI::App& program, const Context& context) {
    // Shared, because the callback keeps the options alive after this function returns, while the
    // parser stores the path into them.
    auto options = std::make_shared<PaletteOptions>();
    CLI::App* command = program.add_subcommand(
        "palette",
        "Write the editor's 256 colours, as its window shows them, for a paint program: the "
        "format is chosen by the file's extension");
    command
        ->add_option("-o,--output", options->output,
                     "The palette to write (default pavonel.gpl): .gpl (GIMP, Krita, Inkscape "
                     "and most pixel-art editors), .pal (JASC), .act (Adobe colour table), "
                     ".hex (rrggbb a line) or .png (a 16 x 16 indexed swatch, entry k at pixel "
                     "k); entries that share a colour are written each in its place")
        ->check([](const std::string& path) {
            // CLI11 takes an empty string as acceptance and other text as the error to show, so a
            // wrong extension is refused before an output file is opened.
            return knownExtension(lowerExtension(path))
                       ? std::string()
                       : "'" + path + "' ends in none of .gpl, .pal, .act, .hex and .png";
        });
    command->footer(
        "Examples:\n"
        "  pavmap palette -o pavonel.gpl\n"
        "  pavmap palette -o swatch.png");
    command->callback([options, &context] {
        // The list of inputs is empty, as this command reads no file that the output could
        // replace.
        OutputFile file(options->output, {});
        writePaletteFile(file, lowerExtension(options->output), palette::widened(builtinPalette),
                         "Pavonel");
        // Reached only if the whole palette was written: a Failure thrown above skips both the
        // commit and the report.
        file.commit();
        report(context, "wrote " + options->output + ", the 256 entries of the editor's palette");
    });
}

}  // namespace pavmap
