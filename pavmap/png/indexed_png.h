// Writing an 8-bit indexed PNG row by row with libpng, into an OutputFile.
// The settings are fixed here, so that whatever compares with libpng alone
// uses the same ones.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include <png.h>

#include "pavmap/files/output_file.h"

namespace pavmap {

namespace png_settings {
// Pictures of tiles repeat whole rows of a tile: at zlib's level 2 its fast
// matcher finds them longer than at level 1, so that they come out about a
// fifth smaller and a tenth faster (measured on worlds of the demo's tiles,
// at scale 1 and 3, with a grid and without); about a third larger than at
// its default level 6, in a quarter of the time.
inline constexpr int compressionLevel = 2;
inline constexpr int filters = PNG_FILTER_NONE;  // libpng's choice for palette images
}  // namespace png_settings

class IndexedPng {
public:
    // Writes the header: `width` x `height` pixels, the editor's palette
    // widened to 8 bits, and, when `transparent` is given, a tRNS chunk that
    // makes that one index fully transparent.
    IndexedPng(OutputFile& file, std::uint32_t width, std::uint32_t height,
               std::optional<std::uint8_t> transparent);
    IndexedPng(const IndexedPng&) = delete;
    IndexedPng& operator=(const IndexedPng&) = delete;
    ~IndexedPng();

    // One row of `width` palette indices, top row first.
    void writeRow(const std::uint8_t* row);
    // After the last row.
    void finish();

private:
    static void writeData(png_structp png, png_bytep data, png_size_t n);
    static void flushData(png_structp png);
    [[noreturn]] static void quietError(png_structp png, png_const_charp message);
    static void quietWarning(png_structp png, png_const_charp message);
    [[noreturn]] void failed(const char* reason);

    OutputFile& file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::exception_ptr pending_;  // a failed write of the file
};

}  // namespace pavmap
