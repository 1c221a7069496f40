// Reading the layout of a TIL file without drawing anything: the tile size from
// the header and the number of whole tiles that follow it. Kept apart from the
// tile set panel so that it can be checked and fuzzed on its own.
#pragma once

#include <cstdint>

enum class TilCheck : std::uint8_t {
    ok,
    tooShort,  // fewer than the 20 header bytes
    zeroSize,  // a tile width or height of 0
};

struct TilLayout {
    TilCheck check = TilCheck::tooShort;
    std::uint8_t tileW = 0;
    std::uint8_t tileH = 0;
    // Whole tiles after the header, at most 65 535 (the editor counts in 16 bits).
    std::uint16_t count = 0;
};

// The layout of a file of `fileLength` bytes whose width and height bytes
// (offsets 18 and 19) are `width` and `height`.
TilLayout tilLayout(std::uint64_t fileLength, std::uint8_t width, std::uint8_t height);

// Reads the width and height bytes of an open file and takes its length. On
// return the file stands at offset 20, where the first tile begins.
TilLayout readTilLayout(int handle);
