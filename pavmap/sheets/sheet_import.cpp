/*
 * Turns a PNG sheet into a tile set file, cutting it into tiles whose pixels are matched to the
 * palette. The sizes in the sheet's header are checked before the output is opened, and the rows
 * are then decoded, matched and written as a stream. The output takes its final place only at the
 * commit, so a failure before it is thrown with no tile set put in place.
 */
#include "pavmap/sheets/sheet_import.h"

#include "formats/til_format.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/output_file.h"
#include "pavmap/png/png_sheet.h"
#include "pavmap/sheets/sheet_tiles.h"

namespace pavmap {

namespace {

std::string size(std::uint64_t w, std::uint64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace

SheetReport importSheet(const SheetImport& job, const palette::Widened& palette) {
    refuseUnwritable(job.output);
    PngSheet sheet(job.sheet);
    const std::string tiles = "tiles of " + size(job.tileW, job.tileH);
    SheetReport report;
    // The tile sizes must not be zero here. A sheet 130 pixels wide with tiles of 16 holds 8
    // columns and drops 2 pixels.
    report.droppedW = sheet.width() % job.tileW;
    report.droppedH = sheet.height() % job.tileH;
    if ((report.droppedW || report.droppedH) && !job.crop)
        throw Failure(job.sheet + ": " + size(sheet.width(), sheet.height()) +
                          " pixels is not a whole number of " + tiles +
                          " (--crop drops the remainder)");
    SheetGrid grid;
    grid.tileW = job.tileW;
    grid.tileH = job.tileH;
    grid.columns = sheet.width() / job.tileW;
    // Multiplied in 64 bits, so that a huge sheet cannot wrap round to a count that passes the
    // checks below.
    const std::uint64_t count = std::uint64_t(grid.columns) * (sheet.height() / job.tileH);
    if (count == 0)
        throw Failure(job.sheet + ": " + size(sheet.width(), sheet.height()) +
                          " pixels hold no whole tile of " + size(job.tileW, job.tileH));
    if (count > til::maxTiles)
        throw Failure(job.sheet + ": holds " + std::to_string(count) + " " + tiles +
                          ", more than the " + std::to_string(til::maxTiles) +
                          " a tile set holds");
    grid.count = std::uint32_t(count);

    PaletteMatch match(palette, job.matching, job.transparentIndex, std::nullopt, job.alphaThreshold);
    // Set before the cutting, which is when the pixels are matched.
    match.measureDifferences(job.differences);
    OutputFile out(job.output, {job.sheet});
    const auto header = til::encodeHeader(std::uint8_t(job.tileW), std::uint8_t(job.tileH));
    out.write(header.data(), header.size());
    cutTiles(sheet, job.sheet, grid, match,
             [&](const std::uint8_t* bytes, std::size_t n) { out.write(bytes, n); });
    // What is wrong with the sheet is told first; then what is in the way.
    refuseReplacing({job.output}, job.force);
    out.commit();
    report.tiles = grid.count;
    // Read after cutTiles, when the matcher has seen the whole sheet.
    report.stats = match.stats();
    return report;
}

}  // namespace pavmap
