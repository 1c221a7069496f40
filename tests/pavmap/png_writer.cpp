/*
 * Turns a picture held as plain sample numbers into a PNG file through libpng. writePng lays the
 * samples out as byte rows, takes a pointer to each row and passes those to write, which makes the
 * libpng calls in the order libpng needs. A libpng error comes back from write as false, and
 * writePng throws for it once the file is closed.
 */
#include "png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace pavmap_test {

int channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;  // palette
    }
}

namespace {

// The rows as libpng takes them: one byte a sample below 16 bits (with
// packing), two big-endian bytes at 16.
std::vector<std::vector<png_byte>> rowsOf(const PngPicture& p) {
    const std::size_t perRow = std::size_t(p.width) * channels(p.colourType);
    std::vector<std::vector<png_byte>> rows(p.height);
    for (std::uint32_t y = 0; y < p.height; ++y) {
        for (std::size_t i = 0; i < perRow; ++i) {
            // With too few samples, at() throws std::out_of_range here, before the file is
            // created.
            const std::uint16_t s = p.samples.at(y * perRow + i);
            if (p.depth == 16) rows[y].push_back(png_byte(s >> 8));
            rows[y].push_back(png_byte(s & 0xff));
        }
    }
    return rows;
}

// Kept apart from writePng because libpng leaves by longjmp, which must not skip destructors: the
// vectors live in the caller, and this function has no such locals.
bool write(png_structp png, png_infop info, std::FILE* file, const PngPicture& p,
           png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, p.width, p.height, p.depth, p.colourType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty())
        png_set_PLTE(png, info, p.palette.data(), int(p.palette.size()));
    if (!p.alphas.empty())
        png_set_tRNS(png, info, p.alphas.data(), int(p.alphas.size()), nullptr);
    if (p.key) png_set_tRNS(png, info, nullptr, 0, &*p.key);
    png_write_info(png, info);
    // Lets libpng pack the one-byte samples, eight to a byte at depth 1.
    if (p.depth < 8) png_set_packing(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

void writePng(const std::string& path, const PngPicture& picture) {
    std::vector<std::vector<png_byte>> rows = rowsOf(picture);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = write(png, info, file, picture, pointers.data());
    // Freed and closed before the throw below, so both outcomes release them.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (!ok) throw std::runtime_error("libpng refused to write " + path);
}

PngPicture rgbaPicture(std::uint32_t width, std::uint32_t height,
                       const std::vector<std::uint32_t>& pixels) {
    PngPicture p;
    p.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    p.width = width;
    p.height = height;
    // Red first: 0xAA0000FF becomes 170, 0, 0, 255.
    for (std::uint32_t c : pixels)
        for (int shift = 24; shift >= 0; shift -= 8) p.samples.push_back((c >> shift) & 0xff);
    return p;
}

}  // namespace pavmap_test
