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

// "TILE FILE", eight zero bytes, the value 1, then width and height.
inline constexpr std::array<std::uint8_t, headerSize> headerTemplate = {
    'T', 'I', 'L', 'E', ' ', 'F', 'I', 'L', 'E', 0, 0, 0, 0, 0, 0, 0, 0, 1,
    defaultTileSize, defaultTileSize};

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

}  // namespace til
