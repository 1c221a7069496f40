#include "tiles/til_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "formats/til_format.h"
#include "platform/platform.h"

TilLayout tilLayout(std::uint64_t fileLength, std::uint8_t width, std::uint8_t height) {
    TilLayout layout;
    if (fileLength < til::headerSize) return layout;
    layout.tileW = width;
    layout.tileH = height;
    if (width == 0 || height == 0) {
        layout.check = TilCheck::zeroSize;
        return layout;
    }
    const std::uint64_t tiles = til::tileCount(fileLength, width, height);
    layout.count = std::uint16_t(tiles < til::maxTiles ? tiles : til::maxTiles);
    layout.check = TilCheck::ok;
    return layout;
}

TilLayout readTilLayout(int handle) {
    struct stat info {};
    std::uint8_t size[2] = {0, 0};
    if (::fstat(handle, &info) != 0 || info.st_size < off_t(til::headerSize)) return TilLayout{};
    if (::lseek(handle, til::widthOffset, SEEK_SET) != off_t(til::widthOffset) ||
        ::read(handle, size, 2) != 2)
        return TilLayout{};
    return tilLayout(std::uint64_t(info.st_size), size[0], size[1]);
}

namespace {

// One block for all readers: a load reads one file at a time, and the block
// stays out of the far heap, whose limit counts the tiles alone.
constexpr std::uint16_t blockSize = 32768;
std::uint8_t block[blockSize];

}  // namespace

bool TileReader::next(std::uint8_t* tile) {
    if (held - taken >= size) {  // the usual case: the whole tile is in the block
        std::memcpy(tile, block + taken, size);
        taken += size;
        return true;
    }
    std::uint32_t missing = size;
    while (missing > 0) {
        if (taken == held) {
            const std::int32_t got = platform::farRead(handle, block, blockSize);
            if (got <= 0) return false;
            taken = 0;
            held = std::uint32_t(got);
        }
        const std::uint32_t part = std::min(missing, held - taken);
        std::memcpy(tile, block + taken, part);
        tile += part;
        taken += part;
        missing -= part;
    }
    return true;
}
