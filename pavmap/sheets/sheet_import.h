// A tile set from a PNG sheet: the sheet cut into tiles of the given size,
// left to right and top to bottom, each pixel mapped to the editor's palette,
// written as a TIL file.
#pragma once

#include <cstdint>
#include <string>

#include "pavmap/colour/palette_match.h"

namespace pavmap {

struct SheetImport {
    std::string sheet;   // the PNG
    std::string output;  // the TIL to write
    std::uint32_t tileW = 0, tileH = 0;  // 1 to 255 each
    Matching matching = Matching::exact;
    bool differences = true;  // work out the ΔE figures (dithering is faster without)
    bool crop = false;  // drop a remainder at the right and bottom instead of refusing
    bool force = false;  // replace an existing output
    std::uint8_t transparentIndex = 0;
    std::uint8_t alphaThreshold = 1;  // nearest and dither: alpha below it is transparent
};

struct SheetReport {
    std::uint32_t tiles = 0;
    std::uint32_t droppedW = 0, droppedH = 0;  // pixels cropped at the right and the bottom
    MatchStats stats;                          // what a nearest match or dithering did
};

// Throws Failure, having written nothing, when the sheet cannot be read,
// does not divide into tiles (without crop), holds no tile or more than a
// tile set holds, has a colour without a match, or the TIL cannot be written,
// or already exists (unless `force`).
SheetReport importSheet(const SheetImport& job, const palette::Widened& palette);

}  // namespace pavmap
