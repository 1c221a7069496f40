/*
 * Makes worlds and tile sets from seeded random bytes, reads pictures back in a comparable form
 * and runs the program under test. The std::mt19937 sequence is fixed by the standard, so a test
 * can call tilePixels again with the seed of a written file and get the pixels it must hold.
 */
#include "map_files.h"

#include <random>


namespace pavmap_test {

Bytes tilePixels(std::uint8_t w, std::uint8_t h, std::uint32_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes pixels(std::size_t(w) * h * count);
    for (auto& p : pixels) p = std::uint8_t(random());
    const std::size_t size = std::size_t(w) * h;
    for (std::uint32_t k = 0; k < count; ++k) {
        // In a tile of a single pixel both lines hit the same byte, and 255 wins.
        pixels[k * size] = 231;
        pixels[k * size + size - 1] = 255;
    }
    return pixels;
}

void writeTiles(const std::string& path, std::uint8_t w, std::uint8_t h, std::uint32_t count,
                unsigned seed) {
    writeBytes(path, test_support::tilFile(w, h, tilePixels(w, h, count, seed)));
}

Bytes someCells(std::uint32_t count, const Bytes& values, unsigned seed) {
    std::mt19937 random(seed);
    Bytes cells(count);
    // The list of values must not be empty, or the remainder divides by zero.
    for (auto& c : cells) c = values[random() % values.size()];
    return cells;
}

Bytes writeCase(const WorldCase& c, const std::string& dir, const std::string& world) {
    // Seed 7 is what tilePixels needs to give this set's pixels again.
    writeTiles(dir + "/set.til", c.tileW, c.tileH, c.tiles, 7);
    Bytes cells = someCells(std::uint32_t(c.cols) * c.rows, c.values, 11);
    writeWld(dir + "/" + world, "set.til", c.cols, c.rows, cells);
    return cells;
}

std::optional<Rgba> readRgba(const std::string& path) {
    std::optional<Rgba> out = test_support::readPng(path, 4);
    // Where nothing is seen, the colour carries no meaning.
    if (out)
        for (std::size_t i = 0; i < out->pixels.size(); i += 4)
            if (out->pixels[i + 3] == 0) out->pixels[i] = out->pixels[i + 1] = out->pixels[i + 2] = 0;
    return out;
}

test_support::RunResult runPavmap(const std::string& dir, const std::vector<std::string>& args) {
    return test_support::runProgram(PAVMAP_PATH, args, dir);
}

}  // namespace pavmap_test
