// Reads a PNG back, for tests that check screenshots and written pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct Image {
    unsigned width = 0, height = 0;
    unsigned channels = 3;             // 3: red, green, blue; 4: and alpha
    std::vector<std::uint8_t> pixels;  // 8 bits a channel, row by row

    struct Colour {
        std::uint8_t r, g, b;
        bool operator==(const Colour&) const = default;
    };
    Colour at(unsigned x, unsigned y) const {
        const std::uint8_t* p = &pixels[channels * (y * width + x)];
        return {p[0], p[1], p[2]};
    }
};

// The image as 8-bit RGB (channels 3) or RGBA (4) whatever its stored format;
// nothing when the file is missing or not a PNG.
std::optional<Image> readPng(const std::string& path, unsigned channels = 3);

}  // namespace test_support
