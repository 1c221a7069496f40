// The WLD reader on arbitrary bytes: the in-memory check and the file reader
// must agree, a usable world must really be in the file, and what the writer
// encodes must read back the same.
#include <cstring>

#include "memory_file.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "world/wld_file.h"

// The far heap is the headless machine's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    headless::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile file;

    wld::Header fromBytes;
    const wld::Fault fault = wld::checkHeader(data, size, size, fromBytes);

    file.fill(data, size);
    wld::Header fromFile;
    FUZZ_CHECK(wld::readHeader(file.fd(), fromFile) == fault);
    if (fault != wld::Fault::none) return 0;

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
    return 0;
}
