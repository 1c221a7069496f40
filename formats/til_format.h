// The TIL tile-set file: a 20-byte header, then equally sized tiles of 8-bit
// palette indices, each stored row by row, top row first, left pixel first.
// No tile count is stored: it follows from the file length.
#pragma once

#include <array>
#include <cstdint>

namespace til {

inline constexpr std::uint32_t headerSize = 20;
inline constexpr std::uint32_t widthOffset = 18;
inline constexpr std::uint32_t heightOffset = 19;
inline constexpr std::uint8_t defaultTileSize = 16;
// The editor counts tiles in 16 bits.
inline constexpr std::uint32_t maxTiles = 65535;

// What makes a tile set file unusable; none for a usable one.
enum class Fault {
    none,
    notRegular,         // a folder, a device, a pipe
    shorterThanHeader,  // fewer than 20 bytes
    zeroSize,           // a tile width or height of 0
    shorterThanTiles,   // the file shrank after it was opened
    unreadable,         // open or read failed (errno tells why)
};

// "TILE FILE", eight zero bytes, the value 1, then width and height.
constexpr std::array<std::uint8_t, headerSize> encodeHeader(std::uint8_t width, std::uint8_t height) {
    return {'T', 'I', 'L', 'E', ' ', 'F', 'I', 'L', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 1, width, height};
}

constexpr std::uint32_t tileBytes(std::uint8_t width, std::uint8_t height) {
    return std::uint32_t(width) * height;
}

// Offset of tile k in the file.
constexpr std::uint64_t tileOffset(std::uint32_t k, std::uint8_t width, std::uint8_t height) {
    return headerSize + std::uint64_t(k) * tileBytes(width, height);
}

// Whole tiles in a file of `fileLength` bytes; bytes after the last whole tile
// belong to no tile. 0 for a file without a full header or with a zero size.
constexpr std::uint64_t tileCount(std::uint64_t fileLength, std::uint8_t width,
                                  std::uint8_t height) {
    const std::uint32_t size = tileBytes(width, height);
    if (size == 0 || fileLength < headerSize) return 0;
    return (fileLength - headerSize) / size;
}

// What a file's length and its width and height bytes make of it.
struct Layout {
    Fault fault = Fault::shorterThanHeader;  // none, shorterThanHeader or zeroSize
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    // Whole tiles after the header, at most maxTiles.
    std::uint32_t count = 0;
};

// The layout of a file of `fileLength` bytes whose bytes 18 and 19 are `width`
// and `height` (a file shorter than the header has none: they go unused).
constexpr Layout layout(std::uint64_t fileLength, std::uint8_t width, std::uint8_t height) {
    if (fileLength < headerSize) return {};
    if (width == 0 || height == 0) return {Fault::zeroSize, width, height, 0};
    const std::uint64_t tiles = tileCount(fileLength, width, height);
    return {Fault::none, width, height, std::uint32_t(tiles < maxTiles ? tiles : maxTiles)};
}

}  // namespace til
