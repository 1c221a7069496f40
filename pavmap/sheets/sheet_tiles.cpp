/*
 * Turns the tiles of a PNG sheet into palette indices in one pass from top to bottom. cutTiles
 * checks the grid against the sheet and the memory limit, then pulls sheet rows one at a time and
 * fills a band holding one row of tiles, which goes to the caller before it is filled again. Lines
 * reach the band in one of three ways: copied when their indices already stand, mapped run by run,
 * or gathered as RGBA and dithered once the row of tiles is complete. A pixel that cannot be
 * mapped ends the work through refusePixel.
 */
#include "pavmap/sheets/sheet_tiles.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "pavmap/files/failure.h"
#include "pavmap/colour/tile_dither.h"

namespace pavmap {

namespace {

// The margin counts at the near edge only, and spacing only between tiles: 3 tiles of 16 with
// margin 2 and spacing 1 span 2 + 48 + 2 = 52. The sum is made in 64 bits so that a large grid
// cannot wrap round and seem to fit. Zero tiles are answered first, as n - 1 would wrap.
std::uint64_t span(std::uint32_t margin, std::uint32_t n, std::uint32_t size,
                   std::uint32_t spacing) {
    return n == 0 ? 0 : std::uint64_t(margin) + std::uint64_t(n) * size +
                            std::uint64_t(n - 1) * spacing;
}

// Rounds up, so a part-filled last row counts: 10 tiles in 4 columns take 13 / 4 = 3 rows.
std::uint32_t rowsOf(const SheetGrid& grid) {
    return grid.columns == 0 ? 0 : (grid.count + grid.columns - 1) / grid.columns;
}

// Why pixel x of row y, which `match` could not map, is refused.
[[noreturn]] void refusePixel(const PngSheet& sheet, const std::string& sheetName,
                              const std::uint8_t* row, std::uint32_t x, std::uint32_t y) {
    char what[320];
    if (sheet.indexed()) {
        const std::uint8_t i = row[x];
        // This test has to come first, as the branches after it read the palette entry.
        if (i >= sheet.palette().size()) {
            std::snprintf(what, sizeof what, "pixel (%u, %u) has index %u, past the %zu entries of its palette",
                          x, y, i, sheet.palette().size());
        } else if (const Rgba& c = sheet.palette()[i]; c.a != 255) {
            std::snprintf(what, sizeof what,
                          "pixel (%u, %u) has alpha %u (entry %u of its palette); only alpha 0 is "
                          "transparent, and a pixel of partial alpha has no match in the "
                          "editor's palette (--nearest and --dither decide it by --alpha-threshold)",
                          x, y, c.a, i);
        } else {
            std::snprintf(what, sizeof what,
                          "pixel (%u, %u) has colour #%02X%02X%02X (entry %u of its palette), which is "
                          "not in the editor's palette (--nearest takes the nearest entry)",
                          x, y, c.r, c.g, c.b, i);
        }
    } else {
        const std::uint8_t* p = row + 4 * std::size_t(x);
        const bool rounded = sheet.roundedPixels() && sheet.roundedPixels()[x];
        if (p[3] != 255)
            std::snprintf(what, sizeof what,
                          "pixel (%u, %u) has alpha %u%s; only alpha 0 is transparent, and a "
                          "pixel of partial alpha has no match in the editor's palette "
                          "(--nearest and --dither decide it by --alpha-threshold)",
                          x, y, p[3], sheet.sixteenBit() ? " (of 255, narrowed from 16 bits)" : "");
        else
            std::snprintf(what, sizeof what,
                      "pixel (%u, %u) has colour #%02X%02X%02X%s, which is not in the editor's "
                      "palette (--nearest takes the nearest entry)",
                      x, y, p[0], p[1], p[2], rounded ? " (rounded from 16 bits)" : "");
    }
    throw Failure(sheetName + ": " + what);
}

}  // namespace

// A single row that is not full needs only its own tiles' width: 3 tiles in 8 columns span 3
// tiles.
std::uint64_t SheetGrid::spanW() const {
    return span(margin, count < columns ? count : columns, tileW, spacing);
}

std::uint64_t SheetGrid::spanH() const { return span(margin, rowsOf(*this), tileH, spacing); }

// The sheet must come with no row read yet, since y counts its rows from 0. The bytes given to
// `out` lie in a buffer that the next row of tiles overwrites, so `out` has to use or copy them
// before it returns. When a later pixel is refused, the rows of tiles before it have already been
// handed over.
void cutTiles(PngSheet& sheet, const std::string& sheetName, const SheetGrid& grid,
              PaletteMatch& match,
              const std::function<void(const std::uint8_t* tiles, std::size_t bytes)>& out) {
    // No column at all holds no tile, whatever the margins leave of the sheet.
    if ((grid.count > 0 && grid.columns == 0) || grid.spanW() > sheet.width() ||
        grid.spanH() > sheet.height()) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "%u x %u pixels cannot hold %u tiles of %u x %u in %u columns", sheet.width(),
                      sheet.height(), grid.count, grid.tileW, grid.tileH, grid.columns);
        throw Failure(sheetName + ": " + what);
    }
    // Dithering holds the row of tiles' lines as RGBA too.
    const std::uint64_t bandBytes =
        std::uint64_t(grid.columns) * grid.tileBytes() +
        (dithers(match.matching()) ? 4 * std::uint64_t(sheet.width()) * grid.tileH : 0);
    // Checked before the buffers below are allocated; the extra sheet.width() is the line of
    // mapped indices. For 64 columns of 32 x 32 the band takes 65536 bytes, and dithering a sheet
    // 2048 wide adds 4 * 2048 * 32 = 262144.
    if (sheet.heldBytes() + bandBytes + sheet.width() > maxImageBytes) {
        char what[200];
        std::snprintf(what, sizeof what,
                      "a row of %u tiles of %u x %u takes %llu MiB, more than the %zu MiB an "
                      "import uses",
                      grid.columns, grid.tileW, grid.tileH,
                      static_cast<unsigned long long>(bandBytes >> 20), maxImageBytes >> 20);
        throw Failure(sheetName + ": " + what);
    }
    // Done before keepsIndices and mapIndices are called, because an index stands for a colour
    // only through the sheet's palette.
    if (sheet.indexed()) match.useEntries(sheet.palette());
    const std::uint32_t tileRows = rowsOf(grid);
    const std::size_t tileBytes = grid.tileBytes();
    const std::uint32_t stepX = grid.tileW + grid.spacing;
    std::vector<std::uint8_t> band(std::size_t(grid.columns) * tileBytes);
    // As wide as the sheet, so that a pixel has the same x here as in the sheet's row and the copy
    // into the band can read from either.
    std::vector<std::uint8_t> indices(sheet.width());
    // A sheet in our own palette needs no mapping at all.
    const bool asIs = sheet.indexed() && match.keepsIndices();
    std::optional<TileDither> ditherer;
    std::vector<std::uint8_t> colours;  // a row of tiles' lines as RGBA, for dithering
    const std::size_t coloursStride = 4 * std::size_t(sheet.width());
    if (dithers(match.matching()) && !asIs) {
        ditherer.emplace(match, grid.tileW, grid.tileH);
        colours.resize(coloursStride * grid.tileH);
    }

    std::uint32_t y = 0;
    for (std::uint32_t tileRow = 0; tileRow < tileRows; ++tileRow) {
        const std::uint32_t top = grid.margin + tileRow * (grid.tileH + grid.spacing);
        // The last row takes what is left: 10 tiles in 4 columns leave 10 - 2 * 4 = 2.
        const std::uint32_t inRow =
            tileRow + 1 < tileRows ? grid.columns : grid.count - tileRow * grid.columns;
        // The sheet gives its rows only in order, so rows between the tiles are read and dropped.
        for (; y < top; ++y) sheet.nextRow();  // margin or spacing
        for (std::uint32_t line = 0; line < grid.tileH; ++line, ++y) {
            const std::uint8_t* row = sheet.nextRow();
            // Without spacing the tiles of a row are one run of pixels.
            const std::uint32_t runs = asIs ? 0 : grid.spacing == 0 ? 1 : inRow;
            // Four tiles 16 wide make one run of 64 without spacing, or four runs of 16 with it.
            const std::uint32_t runW = grid.spacing == 0 ? inRow * grid.tileW : grid.tileW;
            if (ditherer) {
                std::uint8_t* to = colours.data() + line * coloursStride;
                if (sheet.indexed()) {
                    // Dithered as the colours its palette gives the indices.
                    const auto& entries = sheet.palette();
                    for (std::uint32_t c = 0; c < inRow; ++c)
                        for (std::uint32_t x0 = grid.margin + c * stepX, x = x0; x < x0 + grid.tileW; ++x) {
                            // An index past the palette has no colour to dither, so it is refused
                            // here and not by the match.
                            if (row[x] >= entries.size()) refusePixel(sheet, sheetName, row, x, y);
                            const Rgba& e = entries[row[x]];
                            std::uint8_t* p = to + 4 * std::size_t(x);
                            p[0] = e.r, p[1] = e.g, p[2] = e.b, p[3] = e.a;
                        }
                } else {
                    std::memcpy(to, row, coloursStride);
                }
                // A dithered line puts nothing in the band yet; mapTiles fills it after the last
                // line.
                continue;
            }
            for (std::uint32_t r = 0; r < runs; ++r) {
                const std::uint32_t x0 = grid.margin + r * stepX;
                const std::int64_t miss =
                    sheet.indexed()
                        ? match.mapIndices(row + x0, runW, indices.data() + x0)
                        : match.mapRgba(row + 4 * std::size_t(x0),
                                        sheet.roundedPixels() ? sheet.roundedPixels() + x0 : nullptr,
                                        runW, indices.data() + x0);
                // `miss` counts from the start of the run, negative when every pixel was mapped: 3
                // in a run that starts at 19 is pixel 22 of the sheet.
                if (miss >= 0) refusePixel(sheet, sheetName, row, x0 + std::uint32_t(miss), y);
            }
            const std::uint8_t* mapped = asIs ? row : indices.data();
            for (std::uint32_t c = 0; c < inRow; ++c)
                std::memcpy(band.data() + c * tileBytes + std::size_t(line) * grid.tileW,
                            mapped + grid.margin + c * stepX, grid.tileW);
        }
        if (ditherer)
            ditherer->mapTiles(inRow, colours.data() + 4 * std::size_t(grid.margin), 4 * std::size_t(stepX),
                               coloursStride, band.data());
        // Only the tiles of this row are passed on; in a short last row the rest of the band is
        // left over.
        out(band.data(), inRow * tileBytes);
    }
}

}  // namespace pavmap
