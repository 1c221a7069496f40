// Reading a PNG sheet row by row through libpng, whatever its colour type and
// bit depth. Indexed sheets come as palette indices with their palette, every
// other sheet as 8-bit RGBA; a 16-bit colour that is no exact 8-bit colour is
// rounded and flagged, so that an exact colour match can refuse it. Only one row is held at a time (an interlaced sheet is
// decoded whole, as its passes need).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>

namespace pavmap {

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// The most memory an import takes for a sheet's pixels, whatever the file
// declares: the rows held while decoding (the whole image when interlaced)
// and a row of tiles being cut.
inline constexpr std::size_t maxImageBytes = std::size_t(128) << 20;

class PngSheet {
public:
    // Opens and reads the header; throws Failure naming `path` when it
    // cannot be opened, is not a PNG, or would take more than maxImageBytes
    // to decode.
    explicit PngSheet(const std::string& path);
    ~PngSheet();
    PngSheet(const PngSheet&) = delete;
    PngSheet& operator=(const PngSheet&) = delete;

    std::uint32_t width() const { return width_; }
    // The memory the decoding takes for rows, known from the header.
    std::size_t heldBytes() const { return heldBytes_; }
    std::uint32_t height() const { return height_; }
    // True for a palette sheet: rows are indices into palette().
    bool indexed() const { return indexed_; }
    // The PLTE entries with their tRNS alpha (255 where none is given).
    const std::vector<Rgba>& palette() const { return palette_; }

    // The next row, top to bottom: width() indices for an indexed sheet,
    // otherwise width() RGBA pixels (4 bytes each). Throws Failure when the
    // data is broken or ends early. The pointer stays valid until the next call.
    const std::uint8_t* nextRow();
    // For the row nextRow() last gave: one byte a pixel, nonzero where a
    // 16-bit red, green or blue was rounded to 8 bits; null for 8-bit sheets.
    const std::uint8_t* roundedPixels() const { return sixteen_ ? rounded_.data() : nullptr; }
    // True for a 16-bit sheet, whose alpha is narrowed to 8 bits keeping its
    // kind: 0 only for 0, 255 only for 65535, partial otherwise.
    bool sixteenBit() const { return sixteen_; }

private:
    [[noreturn]] void fail(const std::string& what) const;
    void release();
    bool readHeader();
    bool readRowInto(std::uint8_t* row);
    bool readWholeImage(std::uint8_t** rows);

    std::string path_;
    std::FILE* file_ = nullptr;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    char error_[256] = "";
    std::uint32_t width_ = 0, height_ = 0;
    bool indexed_ = false;
    bool sixteen_ = false;
    bool interlaced_ = false;
    std::vector<Rgba> palette_;
    std::uint32_t nextY_ = 0;
    std::vector<std::uint8_t> raw_;    // one decoded row, or the whole interlaced image
    std::vector<std::uint8_t> row_;    // the 8-bit row handed out for 16-bit sheets
    std::size_t rawRowBytes_ = 0;
    std::size_t heldBytes_ = 0;
    std::vector<std::uint8_t> rounded_;
};

}  // namespace pavmap
