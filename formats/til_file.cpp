/*
 * Opens a tile set, checks its length and size bytes once, and then reads runs of pixels at
 * computed offsets. open settles the width, height and count that read relies on, so it must have
 * succeeded before read is called. Reads carry their own offset, so runs may be fetched in any
 * order.
 */
#include "formats/til_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_system.h"

namespace til {

const char* faultText(Fault fault, int error) {
    switch (fault) {
    case Fault::none: return "";
    case Fault::notRegular: return "not a regular file";
    case Fault::shorterThanHeader: return "Shorter than 20 bytes";
    case Fault::zeroSize: return "Tile width or height is 0";
    case Fault::shorterThanTiles: return "Shorter than its tiles";
    case Fault::unreadable: return std::strerror(error);
    }
    return "";
}

TilFile::~TilFile() {
    if (fd_ >= 0) ::close(fd_);
}

Fault TilFile::open(const char* path) {
    // Opening again on the same object drops the earlier file first, so its descriptor does not
    // leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = openRegular(path);
    if (fd_ < 0) {
        error_ = errno;
        return error_ == EISDIR || error_ == EINVAL ? Fault::notRegular : Fault::unreadable;
    }
    struct stat st {};
    std::uint8_t size[2] = {0, 0};
    Fault fault = Fault::none;
    if (::fstat(fd_, &st) != 0) {
        error_ = errno;
        fault = Fault::unreadable;
    } else if (st.st_size >= off_t(headerSize) && readAt(fd_, size, 2, widthOffset) != 2) {
        error_ = errno;
        fault = Fault::unreadable;
    }
    // A file under 20 bytes leaves both sizes 0, but layout tests the length first and reports
    // shorterThanHeader, not zeroSize. A 798-byte file of 16 x 16 tiles gives (798 - 20) / 256 = 3
    // tiles.
    const Layout found = layout(std::uint64_t(st.st_size), size[0], size[1]);
    // A read failure found above takes precedence over what the layout says.
    if (fault == Fault::none) fault = found.fault;
    if (fault != Fault::none) {
        ::close(fd_);
        fd_ = -1;
        return fault;
    }
    width_ = found.width;
    height_ = found.height;
    count_ = found.count;
    return Fault::none;
}

Fault TilFile::read(std::uint32_t first, std::uint32_t n, std::uint8_t* pixels) {
    // With 16 x 16 tiles, first = 2 starts at 20 + 2 * 256 = 532.
    std::uint64_t offset = tileOffset(first, width_, height_);
    std::uint64_t left = std::uint64_t(n) * tileBytes();
    while (left > 0) {
        const long long got = readAt(fd_, pixels, left, offset);
        if (got < 0) {
            error_ = errno;
            return Fault::unreadable;
        }
        // The length was taken at open, so an early end means the file shrank.
        if (got == 0) return Fault::shorterThanTiles;
        pixels += got;
        offset += std::uint64_t(got);
        left -= std::uint64_t(got);
    }
    return Fault::none;
}

}  // namespace til
