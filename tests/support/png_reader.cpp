/*
 * Decodes a PNG through libpng's simplified interface: the header is read first, since its size
 * and the chosen format decide how large the pixel buffer must be.
 */
#include "support/png_reader.h"

#include <png.h>

namespace test_support {

std::optional<Image> readPng(const std::string& path, unsigned channels) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
    // Any count but 4 is read as RGB.
    png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Image image;
    image.width = png.width;
    image.height = png.height;
    image.channels = channels == 4 ? 4 : 3;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

}  // namespace test_support
