// Writes small PNGs of any colour type and bit depth for the import tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pavmap_test {

struct PngPicture {
    int colourType = PNG_COLOR_TYPE_RGB;  // PNG_COLOR_TYPE_*
    int depth = 8;                        // 1, 2, 4, 8 or 16, as the type allows
    std::uint32_t width = 0, height = 0;
    // Row by row, every channel of every pixel, each sample in 0 .. 2^depth - 1.
    std::vector<std::uint16_t> samples;
    std::vector<png_color> palette;      // PLTE, for indexed pictures
    std::vector<std::uint8_t> alphas;    // tRNS of an indexed picture
    std::optional<png_color_16> key;     // tRNS of a grey or RGB picture
    bool interlaced = false;
};

int channels(int colourType);

// Writes the picture at `path`; throws std::runtime_error when libpng refuses.
void writePng(const std::string& path, const PngPicture& picture);

// An 8-bit RGBA picture from pixels given as 0xRRGGBBAA.
PngPicture rgbaPicture(std::uint32_t width, std::uint32_t height,
                       const std::vector<std::uint32_t>& pixels);

}  // namespace pavmap_test
