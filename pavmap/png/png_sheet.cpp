#include "pavmap/png/png_sheet.h"

#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>

#include "pavmap/files/failure.h"
#include "pavmap/files/input_file.h"

// libpng reports errors by longjmp. Every function here that calls into it
// sets the jump point itself and keeps no object with a destructor in its own
// frame, so the jump skips nothing; errors become exceptions only after it.

namespace pavmap {

namespace {

constexpr std::size_t errorSize = 256;
constexpr std::size_t signatureSize = 8;

void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<char*>(png_get_error_ptr(png));
    if (error[0] == 0) std::snprintf(error, errorSize, "%s", message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Reads from the sheet's file, telling an early end apart from a read error.
void readData(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) == length) return;
    auto* error = static_cast<char*>(png_get_error_ptr(png));
    if (std::ferror(file))
        std::snprintf(error, errorSize, "cannot read: %s", std::strerror(errno));
    else
        std::snprintf(error, errorSize, "the file ends before its image data does");
    png_longjmp(png, 1);
}

}  // namespace

PngSheet::PngSheet(const std::string& path) : path_(path) {
    const int fd = openInput(path);
    file_ = fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        fail("out of memory");
    }
    png_byte signature[signatureSize];
    if (std::fread(signature, 1, signatureSize, file_) != signatureSize ||
        png_sig_cmp(signature, 0, signatureSize) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        fail("not a PNG file");
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, error_, onError, onWarning);
    if (png_) {
        // Text, profiles and other ancillary chunks are never needed whole:
        // libpng refuses one that would take more than this, however it is
        // compressed.
        png_set_chunk_malloc_max(png_, 8u << 20);
        info_ = png_create_info_struct(png_);
    }
    if (!info_ || !readHeader()) {
        const std::string what = error_[0] ? error_ : "out of memory";
        release();
        fail(what);
    }
    // Checked before any row is allocated: a file of a few bytes may declare
    // an image of gigabytes.
    const std::uint64_t held =
        std::uint64_t(rawRowBytes_) * (interlaced_ ? height_ : 1) +
        (sixteen_ ? std::uint64_t(width_) * 5 : 0);
    if (held > maxImageBytes) {
        release();
        fail(std::string(interlaced_ ? "an interlaced image of " : "an image of ") +
             std::to_string(width_) + " x " + std::to_string(height_) + " pixels takes " +
             std::to_string(held >> 20) + " MiB to decode, more than the " +
             std::to_string(maxImageBytes >> 20) + " MiB an import uses" +
             (interlaced_ ? " (save it without interlacing)" : ""));
    }
    heldBytes_ = std::size_t(held);
}

PngSheet::~PngSheet() { release(); }

void PngSheet::release() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
    png_ = nullptr;
    info_ = nullptr;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void PngSheet::fail(const std::string& what) const { throw Failure(path_ + ": " + what); }

bool PngSheet::readHeader() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_read_fn(png_, file_, readData);
    png_set_sig_bytes(png_, signatureSize);
    png_read_info(png_, info_);

    png_uint_32 width, height;
    int depth, colour, interlace;
    png_get_IHDR(png_, info_, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    width_ = width;
    height_ = height;
    sixteen_ = depth == 16;
    interlaced_ = interlace != PNG_INTERLACE_NONE;

    if (colour == PNG_COLOR_TYPE_PALETTE) {
        indexed_ = true;
        png_set_packing(png_);  // 1, 2 and 4-bit indices one to a byte
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(png_, info_, &entries, &count);
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png_, info_, &alpha, &alphaCount, nullptr);
        palette_.resize(std::size_t(count));
        for (int i = 0; i < count; ++i)
            palette_[std::size_t(i)] = {entries[i].red, entries[i].green, entries[i].blue,
                                        i < alphaCount ? alpha[i] : png_byte(255)};
    } else {
        if (!(colour & PNG_COLOR_MASK_COLOR)) {
            png_set_expand_gray_1_2_4_to_8(png_);
            png_set_gray_to_rgb(png_);
        }
        if (png_get_valid(png_, info_, PNG_INFO_tRNS)) {
            png_set_tRNS_to_alpha(png_);
        } else if (!(colour & PNG_COLOR_MASK_ALPHA)) {
            png_set_filler(png_, sixteen_ ? 0xffff : 0xff, PNG_FILLER_AFTER);
        }
    }
    if (interlaced_) png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    rawRowBytes_ = png_get_rowbytes(png_, info_);
    return true;
}

bool PngSheet::readRowInto(std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_row(png_, row, nullptr);
    return true;
}

bool PngSheet::readWholeImage(std::uint8_t** rows) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_image(png_, rows);
    return true;
}

const std::uint8_t* PngSheet::nextRow() {
    if (nextY_ >= height_) fail("read past the last row");
    const std::uint32_t y = nextY_++;
    const std::uint8_t* raw;
    if (interlaced_) {
        // The passes of an interlaced image fill every row more than once.
        if (y == 0) {
            raw_.resize(rawRowBytes_ * height_);
            std::vector<std::uint8_t*> rows(height_);
            for (std::uint32_t i = 0; i < height_; ++i) rows[i] = raw_.data() + i * rawRowBytes_;
            if (!readWholeImage(rows.data())) fail(error_);
        }
        raw = raw_.data() + std::size_t(y) * rawRowBytes_;
    } else {
        raw_.resize(rawRowBytes_);
        if (!readRowInto(raw_.data())) fail(error_);
        raw = raw_.data();
    }
    if (!sixteen_) return raw;

    // Big-endian 16-bit RGBA to 8 bits: a colour sample is an exact 8-bit value c
    // when it is c * 257, that is when both its bytes are equal.
    row_.resize(std::size_t(width_) * 4);
    rounded_.resize(width_);
    for (std::uint32_t x = 0; x < width_; ++x) {
        const std::uint8_t* in = raw + 8 * std::size_t(x);
        std::uint8_t* out = row_.data() + 4 * std::size_t(x);
        bool rounded = false;
        for (int c = 0; c < 4; ++c) {
            const std::uint32_t v = std::uint32_t(in[2 * c]) << 8 | in[2 * c + 1];
            out[c] = std::uint8_t((v * 255 + 32767) / 65535);
            if (c < 3 && in[2 * c] != in[2 * c + 1]) rounded = true;
        }
        // Alpha keeps its kind: only 0 is transparent and only 65535 opaque,
        // however close to either the rounding would take it.
        const std::uint32_t alpha = std::uint32_t(in[6]) << 8 | in[7];
        if (alpha != 0 && out[3] == 0) out[3] = 1;
        if (alpha != 65535 && out[3] == 255) out[3] = 254;
        rounded_[x] = rounded;
    }
    return row_.data();
}

}  // namespace pavmap
