// The WLD reader on arbitrary bytes: the in-memory check and the file reader
// must agree, a usable world must really be in the file, and what the writer
// encodes must read back the same. Then the world view loads the same file
// through "Load WLD" on the headless machine (the name typed into the box) and
// is scrolled every way: a usable world whose tile set opens replaces the
// world, anything else leaves the world as it was, the view's invariants hold
// after every step, and every far byte comes back when the view goes.
//
// The fuzzer runs in a temporary folder holding a.til (16 x 16, 3 tiles), the
// tile set that the seeds' worlds name.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/main_screen.h"
#include "formats/til_format.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "memory_file.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"
#include "support/view_invariants.h"
#include "support/world_files.h"
#include "tiles/til_reader.h"
#include "tiles/tile_set.h"
#include "formats/wld_file.h"
#include "world/world_view.h"

namespace {

// Removed with everything in it when the fuzzer ends.
std::optional<test_support::ScratchDir> folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::headless::boot();  // the far heap, before the first input is read into it
    folder.emplace("pavonel-fuzz-wld");
    if (chdir(folder->path().c_str()) != 0) std::abort();
    test_support::writeTil("a.til", 16, 16, 3);
    return 0;
}

namespace {

char* heapText(const char* text) {
    auto* copy = static_cast<char*>(platform::nearAlloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

// Whether `name` opens as a tile set the editor takes.
bool opensAsTileSet(const char* name) {
    const int fd = open(name, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = readTilLayout(fd).fault == til::Fault::none;
    close(fd);
    return ok;
}

// Load WLD of the file at `path`, then scrolls; checks what the world holds.
void loadThroughTheView(const std::string& path, wld::Fault fault, const wld::Header& header,
                        const std::uint8_t* data) {
    // The name for the box, then Enter; keys for the message boxes a refused
    // file brings up.
    platform::headless::boot("type " + path + "\nenter\nkey 13\nkey 13\nkey 13\n");
    setVideoMode(platform::modeGraphics);
    fontPointer = builtinFont;
    setPalette(builtinPalette);
    auto* tiles = new TileSet(tileSetPanelPlace.x, tileSetPanelPlace.y);
    FUZZ_CHECK(tiles->load(heapText("a.til")) == 0);
    auto* view = new WorldView(tiles, startCols, startRows);
    view->layout();

    const bool replaces = fault == wld::Fault::none && opensAsTileSet(header.tileSetName);
    view->command(cmdLoadWorld);
    if (replaces) {
        FUZZ_CHECK(std::strcmp(tiles->fileName, header.tileSetName) == 0);
        FUZZ_CHECK(view->cols == header.cols && view->rows == header.rows);
        FUZZ_CHECK(std::memcmp(view->cells, data + wld::headerSize, header.cellCount()) == 0);
        FUZZ_CHECK(view->origin == 0 && view->modified == 0);
    } else {
        FUZZ_CHECK(std::strcmp(tiles->fileName, "a.til") == 0);
        FUZZ_CHECK(view->cols == startCols && view->rows == startRows);
        FUZZ_CHECK(std::all_of(view->cells, view->cells + startCols * startRows, [](std::uint8_t c) { return c == emptyCell; }));
    }
    FUZZ_CHECK(test_support::viewInvariantFault(*view, *tiles).empty());
    for (std::int16_t code : {cmdScrollRight, cmdScrollRight, cmdScrollRight, cmdScrollDown,
                              cmdScrollDown, cmdScrollDown, cmdScrollLeft, cmdScrollUp}) {
        view->command(code);
        FUZZ_CHECK(test_support::viewInvariantFault(*view, *tiles).empty());
    }
    delete view;
    delete tiles;
    FUZZ_CHECK(platform::headless::farHeapInUse() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;

    wld::Header fromBytes;
    const wld::Fault fault = wld::checkHeader(data, size, size, fromBytes);

    file.fill(data, size);
    wld::Header fromFile;
    FUZZ_CHECK(wld::readHeader(file.fd(), fromFile) == fault);
    if (fault != wld::Fault::none) {
        loadThroughTheView(file.path(), fault, fromBytes, data);
        return 0;
    }

    const std::uint32_t cells = fromBytes.cellCount();
    FUZZ_CHECK(cells >= 1 && cells <= wld::maxCells);
    FUZZ_CHECK(size >= wld::headerSize + cells);
    FUZZ_CHECK(fromBytes.cols == (data[48] | data[49] << 8));
    FUZZ_CHECK(fromBytes.rows == (data[50] | data[51] << 8));
    const std::size_t nameLength = std::strlen(fromBytes.tileSetName);
    FUZZ_CHECK(nameLength <= wld::nameSize);
    FUZZ_CHECK(std::memcmp(fromBytes.tileSetName, data, nameLength) == 0);
    FUZZ_CHECK(nameLength == wld::nameSize || data[nameLength] == 0);
    FUZZ_CHECK(std::strcmp(fromBytes.tileSetName, fromFile.tileSetName) == 0);
    FUZZ_CHECK(fromFile.cols == fromBytes.cols && fromFile.rows == fromBytes.rows);

    // Into a far block of exactly the cells, as the world view reads them.
    auto* block = static_cast<std::uint8_t*>(platform::farAlloc(cells));
    FUZZ_CHECK(block != nullptr);
    FUZZ_CHECK(wld::readCells(file.fd(), fromFile, block) == wld::Fault::none);
    FUZZ_CHECK(std::memcmp(block, data + wld::headerSize, cells) == 0);
    const std::vector<std::uint8_t> read(block, block + cells);
    platform::farFree(block);

    // Encoding the header read gives one that reads back as the same world.
    std::vector<std::uint8_t> encoded(wld::headerSize);
    std::uint8_t header[wld::headerSize];
    wld::encodeHeader(fromBytes.tileSetName, fromBytes.cols, fromBytes.rows, header);
    encoded.assign(header, header + wld::headerSize);
    encoded.insert(encoded.end(), read.begin(), read.end());
    wld::Header again;
    FUZZ_CHECK(wld::checkHeader(encoded.data(), encoded.size(), encoded.size(), again) ==
               wld::Fault::none);
    FUZZ_CHECK(std::strcmp(again.tileSetName, fromBytes.tileSetName) == 0);
    FUZZ_CHECK(again.cols == fromBytes.cols && again.rows == fromBytes.rows);

    loadThroughTheView(file.path(), fault, fromBytes, data);
    return 0;
}
