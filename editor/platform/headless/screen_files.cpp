// The headless screen as the user would see it: pixels through the DAC, a PNG
// written with libpng, and the raw visible bytes.
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine.h"

namespace platform::headless {
namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// A failed fopen gives an empty pointer, and unique_ptr doesn't call its deleter on null, so
// callers only have to test the result.
FilePtr openForWriting(const std::string& path) { return {std::fopen(path.c_str(), "wb"), std::fclose}; }

}  // namespace

std::uint8_t pixel(unsigned x, unsigned y) {
    // Rows follow one another without padding: (5, 2) reads byte 2 * 320 + 5 = 645. Nothing checks
    // the range, so x must stay below 320 and y below 200.
    return platform::frameBuffer()[y * platform::screenWidth + x];
}

Rgb colourAt(unsigned x, unsigned y) {
    // The table holds three bytes per palette index, red first: index 10 starts at byte 30.
    const std::uint8_t* entry = platform::dacTable() + 3 * pixel(x, y);
    using platform::machine::widenComponent;
    return {widenComponent(entry[0]), widenComponent(entry[1]), widenComponent(entry[2])};
}

bool writeDump(const std::string& path) {
    FilePtr f = openForWriting(path);
    if (!f) return false;
    bool written = std::fwrite(platform::frameBuffer(), 1, platform::visibleSize, f.get()) ==
                   platform::visibleSize;
    // release() gives up ownership so that the file is closed once. The close comes first in the
    // condition because it must happen even after a short write, and its own result counts:
    // buffered bytes may fail only when flushed.
    return std::fclose(f.release()) == 0 && written;
}

bool writePng(const std::string& path) {
    constexpr unsigned w = platform::screenWidth, h = platform::screenHeight;
    std::vector<std::uint8_t> rgb(3 * w * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            Rgb c = colourAt(x, y);
            std::uint8_t* out = &rgb[3 * (y * w + x)];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
        }

    FilePtr f = openForWriting(path);
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports an error by jumping back here with a nonzero value. rgb and f are built
    // before this point, so the jump skips no destructor and the return still closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < h; ++y) png_write_row(png, &rgb[3 * y * w]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f.release()) == 0;
}

}  // namespace platform::headless
