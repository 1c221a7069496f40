// The TIL reader on arbitrary bytes: the layout read from the file must match a
// plain model of the format, and the tile set loaded from it (on the headless
// machine, which draws into memory) must hold exactly the file's whole tiles,
// in order, and give back all its far memory when destroyed.
//
// The reader never looks at bytes 0 to 17, so the harness uses byte 0 as a
// knob: when it is odd, the far heap is limited to byte 1 x 64 bytes, which
// takes the load through its memory-shortage path.
#include <cstring>

#include "formats/til_format.h"
#include "graphics/text.h"
#include "memory_file.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tiles/til_reader.h"
#include "tiles/tile_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;
    file.fill(data, size);

    const til::Layout layout = readTilLayout(file.fd());
    if (size < til::headerSize) {
        FUZZ_CHECK(layout.fault == til::Fault::shorterThanHeader);
    } else if (data[18] == 0 || data[19] == 0) {
        FUZZ_CHECK(layout.fault == til::Fault::zeroSize);
    } else {
        FUZZ_CHECK(layout.fault == til::Fault::none);
        FUZZ_CHECK(layout.width == data[18] && layout.height == data[19]);
        const std::uint64_t whole = (size - til::headerSize) / (std::uint64_t(data[18]) * data[19]);
        FUZZ_CHECK(layout.count == (whole < til::maxTiles ? whole : til::maxTiles));
    }

    // A message box (a refused file, a memory shortage) is acknowledged by the
    // queued keys.
    const bool limited = size >= 2 && (data[0] & 1);
    platform::headless::boot(limited ? "farmem " + std::to_string(64 * (data[1] + 1)) +
                                           "\nkey 13\nkey 13\n"
                                     : std::string("key 13\nkey 13\n"));
    platform::setMode(platform::modeGraphics);
    fontPointer = builtinFont;

    const std::string path = file.path();
    auto* name = static_cast<char*>(platform::nearAlloc(path.size() + 1));
    std::memcpy(name, path.c_str(), path.size() + 1);
    auto* tiles = new TileSet(242, 2);
    if (tiles->load(name) != 0) {
        FUZZ_CHECK(layout.fault != til::Fault::none);
        FUZZ_CHECK(tiles->fileName == nullptr && tiles->count == 0);
        platform::nearFree(name);
    } else {
        FUZZ_CHECK(layout.fault == til::Fault::none);
        FUZZ_CHECK(tiles->fileName == name);
        FUZZ_CHECK(tiles->tileW == layout.width && tiles->tileH == layout.height);
        FUZZ_CHECK(limited ? tiles->count <= layout.count : tiles->count == layout.count);
        const std::size_t bytes = til::tileBytes(tiles->tileW, tiles->tileH);
        for (std::uint16_t k = 0; k < tiles->count; ++k)
            FUZZ_CHECK(std::memcmp(tiles->tiles[k], data + til::tileOffset(k, tiles->tileW, tiles->tileH),
                                   bytes) == 0);
    }
    delete tiles;
    FUZZ_CHECK(platform::headless::farHeapInUse() == 0);
    return 0;
}
