// The PNG sheet reading of pavmap import on arbitrary bytes: the sheet is cut
// into tiles of up to 4 x 4 pixels (the remainder cropped), with an exact, a
// nearest or a dithered colour match by the size. Reading either refuses the
// sheet with a Failure or hands out every tile whole, and a nearest or
// dithered match refuses no colour or alpha of an RGB sheet.
#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/palette.h"
#include "memory_file.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/png_sheet.h"
#include "pavmap/sheets/sheet_tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    static const palette::Widened palette = palette::widened(builtinPalette);
    file.fill(data, size);
    // Exact, nearest and both dithers in turn, and an alpha threshold of its own.
    const auto matching = pavmap::Matching(size % 4);
    const bool nearest = matching != pavmap::Matching::exact;
    bool indexed = false;
    try {
        pavmap::PngSheet sheet(file.path());
        indexed = sheet.indexed();
        pavmap::SheetGrid grid;
        grid.tileW = std::min<std::uint32_t>(sheet.width(), 4);
        grid.tileH = std::min<std::uint32_t>(sheet.height(), 4);
        FUZZ_CHECK(grid.tileW >= 1 && grid.tileH >= 1);
        grid.columns = sheet.width() / grid.tileW;
        const std::uint64_t count = std::uint64_t(grid.columns) * (sheet.height() / grid.tileH);
        if (count > 65535) return 0;  // refused before any row is read
        grid.count = std::uint32_t(count);
        pavmap::PaletteMatch match(palette, matching, 0, std::nullopt, std::uint8_t(1 + size % 255));
        std::uint64_t bytes = 0;
        pavmap::cutTiles(sheet, "sheet.png", grid, match, [&](const std::uint8_t* tiles, std::size_t n) {
            FUZZ_CHECK(n > 0 && n % grid.tileBytes() == 0 && n / grid.tileBytes() <= grid.columns);
            for (std::size_t i = 0; i < n; i += 97) (void)tiles[i];  // every band readable
            bytes += n;
        });
        FUZZ_CHECK(bytes == count * grid.tileBytes());
    } catch (const pavmap::Failure& failure) {
        if (nearest && !indexed)
            FUZZ_CHECK(std::string(failure.what()).find("has colour") == std::string::npos &&
                       std::string(failure.what()).find("has alpha") == std::string::npos);
    }
    return 0;
}
