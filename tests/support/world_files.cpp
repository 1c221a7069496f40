/*
 * Files are built whole in memory and then handed to writeBytes; nothing checks the sizes in a
 * header against the pixels or cells that follow, so a test can also make files that disagree with
 * themselves.
 */
#include "support/world_files.h"

#include <algorithm>

#include "formats/til_format.h"

namespace test_support {

std::uint8_t tilePixel(unsigned k, unsigned r, unsigned c) {
    // Values run from 16 to 223: tile 1, row 2, column 3 gives 16 + 20 = 36.
    return std::uint8_t(16 + (k * 11 + r * 3 + c) % 208);
}

Bytes tilFile(std::uint8_t w, std::uint8_t h, const Bytes& pixels) {
    const auto header = til::encodeHeader(w, h);
    Bytes bytes(header.size() + pixels.size());
    std::copy(pixels.begin(), pixels.end(), std::copy(header.begin(), header.end(), bytes.begin()));
    return bytes;
}

Bytes tilFile(std::uint8_t w, std::uint8_t h, unsigned count, unsigned extra) {
    Bytes pixels;
    for (unsigned k = 0; k < count; ++k)
        for (unsigned r = 0; r < h; ++r)
            for (unsigned c = 0; c < w; ++c) pixels.push_back(tilePixel(k, r, c));
    // 0xEE is 238, above every pattern value, so an extra byte can't pass for a pixel.
    pixels.insert(pixels.end(), extra, 0xEE);
    return tilFile(w, h, pixels);
}

Bytes wldFile(const std::string& tileSetName, std::uint16_t cols, std::uint16_t rows,
              const Bytes& cells) {
    // The name must fit the first 48 bytes, zero-filled after it; a longer one would run into the
    // sizes.
    Bytes bytes(52 + cells.size(), 0);
    std::copy(tileSetName.begin(), tileSetName.end(), bytes.begin());
    bytes[48] = std::uint8_t(cols);
    bytes[49] = std::uint8_t(cols >> 8);
    bytes[50] = std::uint8_t(rows);
    bytes[51] = std::uint8_t(rows >> 8);
    std::copy(cells.begin(), cells.end(), bytes.begin() + 52);
    return bytes;
}

std::string writeTil(const std::string& path, std::uint8_t w, std::uint8_t h, unsigned count,
                     unsigned extra) {
    return writeBytes(path, tilFile(w, h, count, extra));
}

std::string writeWld(const std::string& path, const std::string& tileSetName, std::uint16_t cols,
                     std::uint16_t rows, const Bytes& cells) {
    return writeBytes(path, wldFile(tileSetName, cols, rows, cells));
}

}  // namespace test_support
