// Reading a TIL file without drawing anything: the tile size from the header,
// the number of whole tiles that follow it, and the tiles' bytes. Kept apart
// from the tile set panel so that it can be checked and fuzzed on its own.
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

// The tiles of an open file, from its current position on, handed out one after
// another. The file is read in large blocks, and each tile copies its bytes from
// the block (a tile may begin in one block and end in the next), so a set of
// small tiles takes a few reads instead of one per tile.
class TileReader {
public:
    TileReader(int handle, std::uint32_t tileBytes) : handle(handle), size(tileBytes) {}
    // Fills `tile` with the next tile's bytes: false when the file ends before
    // them (it is shorter than its length said) or a read fails.
    bool next(std::uint8_t* tile);

private:
    int handle;
    std::uint32_t size;
    std::uint32_t taken = 0;  // bytes of the block handed out
    std::uint32_t held = 0;   // bytes in the block
};
