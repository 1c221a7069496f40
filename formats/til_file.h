// Reading a TIL tile set from a file without drawing anything: its tile size,
// how many whole tiles it holds, and the pixels of any run of them. Programs
// that only read tiles use this; the editor's tile set loads into its own
// far-memory blocks.
#pragma once

#include <cstdint>

#include "formats/til_format.h"

namespace til {

// A short reason for the message that refuses a file; `error` is the errno
// taken right after the call that gave unreadable.
const char* faultText(Fault fault, int error);

class TilFile {
public:
    TilFile() = default;
    TilFile(const TilFile&) = delete;
    TilFile& operator=(const TilFile&) = delete;
    ~TilFile();

    // Opens the file and reads its layout. On a fault `error()` holds the errno
    // for unreadable and the file is closed.
    Fault open(const char* path);

    std::uint8_t width() const { return width_; }
    std::uint8_t height() const { return height_; }
    std::uint32_t tileBytes() const { return std::uint32_t(width_) * height_; }
    // Whole tiles after the header, at most 65 535, as the editor counts them.
    std::uint32_t count() const { return count_; }
    int error() const { return error_; }

    // Reads tiles first .. first + n - 1 (all below count()) into `pixels`,
    // n * tileBytes() bytes, tile after tile.
    Fault read(std::uint32_t first, std::uint32_t n, std::uint8_t* pixels);

private:
    int fd_ = -1;
    std::uint8_t width_ = 0;
    std::uint8_t height_ = 0;
    std::uint32_t count_ = 0;
    int error_ = 0;
};

}  // namespace til
