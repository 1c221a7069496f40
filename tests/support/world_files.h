// TIL and WLD files built for tests, byte by byte: tile sets in a pattern
// every test can check a drawn tile against, and worlds as the editor writes
// them. Any test program may use them; they touch no program's code.
#pragma once

#include <cstdint>
#include <string>

#include "support/file_bytes.h"

namespace test_support {

// Pixel (r, c) of tile k in the test sets: never 0 (black), 7 (grey) or 15
// (white, a box's title bar), and different from tile to tile and row to row.
std::uint8_t tilePixel(unsigned k, unsigned r, unsigned c);
// A TIL file of tiles of w x h with these pixels, tile after tile.
Bytes tilFile(std::uint8_t w, std::uint8_t h, const Bytes& pixels);
// A TIL file of `count` tiles of w x h in the tilePixel pattern, plus `extra` bytes.
Bytes tilFile(std::uint8_t w, std::uint8_t h, unsigned count, unsigned extra = 0);
// A WLD file as the editor writes it.
Bytes wldFile(const std::string& tileSetName, std::uint16_t cols, std::uint16_t rows,
              const Bytes& cells);

// The same written to `path`, which they return.
std::string writeTil(const std::string& path, std::uint8_t w, std::uint8_t h, unsigned count,
                     unsigned extra = 0);
std::string writeWld(const std::string& path, const std::string& tileSetName, std::uint16_t cols,
                     std::uint16_t rows, const Bytes& cells);

}  // namespace test_support
