#include "tiles/til_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

til::Layout readTilLayout(int handle) {
    struct stat info {};
    std::uint8_t size[2] = {0, 0};
    if (::fstat(handle, &info) != 0 || info.st_size < off_t(til::headerSize)) return til::Layout{};
    if (::lseek(handle, til::widthOffset, SEEK_SET) != off_t(til::widthOffset) ||
        ::read(handle, size, 2) != 2)
        return til::Layout{};
    return til::layout(std::uint64_t(info.st_size), size[0], size[1]);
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
