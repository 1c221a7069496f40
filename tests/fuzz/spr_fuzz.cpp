// The converter's SPR reading on arbitrary bytes, beside a plain model of the
// format: the TIL file written must be the header with the first sprite's size
// (16 for a missing byte) followed by every whole sprite's pixels, and nothing
// else. The buffer size varies with the input, down to one byte (the converter
// enlarges it to one sprite), so that sprites straddle buffer boundaries.
#include <cstring>

#include "converter/convert.h"
#include "formats/til_format.h"
#include "memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile source, target;
    source.fill(data, size);
    target.fill(nullptr, 0);
    const std::size_t bufferSize = 1 + size % 97;
    const pavconv::ConvertResult result = pavconv::convertSpr(source.fd(), target.fd(), bufferSize);

    // The size bytes the source lacks are the default size.
    const std::uint8_t w = size >= 1 ? data[0] : til::defaultTileSize;
    const std::uint8_t h = size >= 2 ? data[1] : til::defaultTileSize;
    const auto header = til::encodeHeader(w, h);
    std::vector<std::uint8_t> expected(header.begin(), header.end());
    const std::size_t sprite = til::tileBytes(w, h);
    const std::vector<std::uint8_t> written = target.contents();

    if (sprite == 0) {
        FUZZ_CHECK(result.status == pavconv::ConvertResult::Status::noMemory);
        FUZZ_CHECK(written == expected);
        return 0;
    }
    FUZZ_CHECK(result.status == pavconv::ConvertResult::Status::done);
    // Sprite i's pixels start at 2 + i * (sprite + 2): each later sprite's two
    // size bytes are stepped over.
    std::uint64_t sprites = 0;
    for (std::size_t at = 2; at + sprite <= size; at += sprite + 2, ++sprites)
        expected.insert(expected.end(), data + at, data + at + sprite);
    FUZZ_CHECK(result.bytesConverted == sprites * sprite);
    FUZZ_CHECK(written == expected);
    return 0;
}
