// Reads a PNG back, for tests that check screenshots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct Image {
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // 8-bit red, green, blue, row by row

    struct Colour {
        std::uint8_t r, g, b;
        bool operator==(const Colour&) const = default;
    };
    Colour at(unsigned x, unsigned y) const {
        const std::uint8_t* p = &rgb[3 * (y * width + x)];
        return {p[0], p[1], p[2]};
    }
};

// The image as 8-bit RGB whatever its stored format; nothing when the file is
// missing or not a PNG.
std::optional<Image> readPng(const std::string& path);

}  // namespace test_support
