// Small worlds and tile sets written for the pavmap tests, the pictures read
// back as RGBA, and pavmap itself run in a folder.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/png_reader.h"
#include "support/run_program.h"
#include "support/world_files.h"

namespace pavmap_test {

using test_support::Bytes;
using test_support::readBytes;
using test_support::readText;
using test_support::writeBytes;
using test_support::writeWld;

// A TIL file of `count` tiles whose pixels are drawn from a seed; every
// tile holds the indices 231 and 255 among others, the two the pictures
// treat with care.
void writeTiles(const std::string& path, std::uint8_t w, std::uint8_t h, std::uint32_t count,
                unsigned seed);
// The tiles of a TIL file written by writeTiles, as the reader takes them.
Bytes tilePixels(std::uint8_t w, std::uint8_t h, std::uint32_t count, unsigned seed);

// cols x rows cells drawn from `values`, by a seed.
Bytes someCells(std::uint32_t count, const Bytes& values, unsigned seed);

// A world and its tile set, for the tables of cases.
struct WorldCase {
    const char* name;
    std::uint8_t tileW, tileH;
    std::uint32_t tiles;
    std::uint16_t cols, rows;
    Bytes values;  // the cells are drawn from these
    unsigned scale = 1;  // for the render
};
inline std::ostream& operator<<(std::ostream& out, const WorldCase& c) { return out << c.name; }
// Writes the case's tile set as `dir`/set.til and its world, naming that set,
// as `dir`/`world`; the world's cells.
Bytes writeCase(const WorldCase& c, const std::string& dir, const std::string& world);

using Rgba = test_support::Image;
// The picture at `path` as 8-bit RGBA, a fully transparent pixel 0, 0, 0, 0, or
// nothing when it cannot be read.
std::optional<Rgba> readRgba(const std::string& path);

// Runs the built pavmap in `dir`.
test_support::RunResult runPavmap(const std::string& dir, const std::vector<std::string>& args);

}  // namespace pavmap_test
