#include "pavmap/colour/palette_files.h"

#include <cstdio>

#include "pavmap/png/indexed_png.h"

namespace pavmap {

namespace {

constexpr unsigned entryCount = 256;
constexpr unsigned swatchSide = 16;

// A line for each entry: `format` given its red, green and blue, then its
// name, which a format without a fourth conversion leaves out.
std::string entryLines(const palette::Widened& palette, const char* format) {
    std::string text;
    char line[64];
    for (unsigned i = 0; i < entryCount; ++i) {
        std::snprintf(line, sizeof line, format, palette[3 * i], palette[3 * i + 1], palette[3 * i + 2],
                      entryName(i).c_str());
        text += line;
    }
    return text;
}

// GIMP's palette text: a header, then "R G B<tab>name" a line, each component
// right-aligned in three places as GIMP itself writes them.
std::string gplText(const palette::Widened& palette, const std::string& name) {
    return "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n" + entryLines(palette, "%3u %3u %3u\t%s\n");
}

// JASC palette text: the magic, the version 0100, the count, then "R G B" a
// line, every line ended by CR LF.
std::string jascText(const palette::Widened& palette) {
    return "JASC-PAL\r\n0100\r\n" + std::to_string(entryCount) + "\r\n" +
           entryLines(palette, "%u %u %u\r\n");
}

// The swatch: IndexedPng puts the editor's palette into PLTE itself, the
// window's widening of it, which is what `palette` holds.
void writeSwatch(OutputFile& file) {
    IndexedPng png(file, swatchSide, swatchSide, std::nullopt);
    std::uint8_t row[swatchSide];
    for (unsigned y = 0; y < swatchSide; ++y) {
        for (unsigned x = 0; x < swatchSide; ++x) row[x] = std::uint8_t(y * swatchSide + x);
        png.writeRow(row);
    }
    png.finish();
}

}  // namespace

const std::vector<std::string>& paletteExtensions() {
    static const std::vector<std::string> extensions{".gpl", ".pal", ".act", ".hex", ".png"};
    return extensions;
}

std::string entryName(unsigned index) { return "Index " + std::to_string(index); }

void writePaletteFile(OutputFile& file, const std::string& extension,
                      const palette::Widened& palette, const std::string& name) {
    if (extension == ".png") {
        writeSwatch(file);
        return;
    }
    // An Adobe colour table of all 256 entries is their 768 bytes alone.
    const std::string bytes = extension == ".gpl"   ? gplText(palette, name)
                              : extension == ".pal" ? jascText(palette)
                              : extension == ".act" ? std::string(palette.begin(), palette.end())
                                                    : entryLines(palette, "%02x%02x%02x\n");
    file.write(bytes.data(), bytes.size());
}

}  // namespace pavmap
