#include "pavmap/png/indexed_png.h"

#include <csetjmp>

#include "formats/palette.h"
#include "pavmap/files/failure.h"

namespace pavmap {

// libpng reports its errors by longjmp to the setjmp of the call that ran into
// them; the frames it leaves hold no object with a destructor. No exception
// crosses libpng's own frames: a failed write of the file is kept, libpng is
// stopped, and the failure is thrown again from here.

IndexedPng::IndexedPng(OutputFile& file, std::uint32_t width, std::uint32_t height,
                       std::optional<std::uint8_t> transparent)
    : file_(file) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!info_) failed("Out of memory");
    const auto colours = palette::widened(builtinPalette);
    png_color entries[palette::entries];
    for (unsigned i = 0; i < palette::entries; ++i)
        entries[i] = {colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]};
    png_byte alpha[palette::entries];
    if (setjmp(png_jmpbuf(png_))) failed("The picture could not be encoded");
    png_set_write_fn(png_, this, writeData, flushData);
    // Any size a PNG may have; the world's sizes bound it well below.
    png_set_user_limits(png_, 0x7fffffff, 0x7fffffff);
    png_set_compression_level(png_, png_settings::compressionLevel);
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, png_settings::filters);
    png_set_IHDR(png_, info_, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png_, info_, entries, palette::entries);
    if (transparent) {
        // tRNS lists the alpha of the entries up to the last one that has any.
        for (unsigned i = 0; i <= *transparent; ++i) alpha[i] = 255;
        alpha[*transparent] = 0;
        png_set_tRNS(png_, info_, alpha, *transparent + 1, nullptr);
    }
    png_write_info(png_, info_);
}

IndexedPng::~IndexedPng() { png_destroy_write_struct(&png_, &info_); }

void IndexedPng::writeRow(const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png_))) failed("The picture could not be encoded");
    png_write_row(png_, row);
}

void IndexedPng::finish() {
    if (setjmp(png_jmpbuf(png_))) failed("The picture could not be encoded");
    png_write_end(png_, info_);
}

void IndexedPng::failed(const char* reason) {
    // The destructor does not run after a constructor throws, so release here.
    png_destroy_write_struct(&png_, &info_);
    if (pending_) std::rethrow_exception(pending_);
    fail(file_.path(), reason);
}

void IndexedPng::writeData(png_structp png, png_bytep data, png_size_t n) {
    auto* self = static_cast<IndexedPng*>(png_get_io_ptr(png));
    try {
        self->file_.write(data, n);
        return;
    } catch (...) {
        self->pending_ = std::current_exception();
    }
    png_error(png, "write failed");
}

void IndexedPng::flushData(png_structp) {}

// The one-line message is ours; libpng's own text is not printed.
void IndexedPng::quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IndexedPng::quietWarning(png_structp, png_const_charp) {}

}  // namespace pavmap
