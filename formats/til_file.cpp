#include "formats/til_file.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_system.h"
#include "formats/til_format.h"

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
    } else if (st.st_size < off_t(headerSize)) {
        fault = Fault::shorterThanHeader;
    } else if (readAt(fd_, size, 2, widthOffset) != 2) {
        error_ = errno;
        fault = Fault::unreadable;
    } else if (size[0] == 0 || size[1] == 0) {
        fault = Fault::zeroSize;
    }
    if (fault != Fault::none) {
        ::close(fd_);
        fd_ = -1;
        return fault;
    }
    width_ = size[0];
    height_ = size[1];
    const std::uint64_t tiles = tileCount(std::uint64_t(st.st_size), width_, height_);
    count_ = std::uint32_t(tiles < maxTiles ? tiles : maxTiles);
    return Fault::none;
}

Fault TilFile::read(std::uint32_t first, std::uint32_t n, std::uint8_t* pixels) {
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
