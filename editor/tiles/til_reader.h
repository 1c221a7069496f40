// Reading a TIL file without drawing anything: the tile size from the header,
// the number of whole tiles that follow it, and the tiles' bytes. Kept apart
// from the tile set panel so that it can be checked and fuzzed on its own.
#pragma once

#include <cstdint>

#include "formats/til_format.h"

// Takes the length of an open file and reads its width and height bytes, for
// its layout (til::layout). On return a usable file stands at offset 20,
// where the first tile begins.
til::Layout readTilLayout(int handle);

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
