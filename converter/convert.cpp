#include "converter/convert.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "formats/til_format.h"

namespace pavconv {

namespace {

using Status = ConvertResult::Status;

// Reads up to `count` bytes, stopping early only at the end of the file.
// Returns the bytes read, or -1 on a read error (errno tells which).
ssize_t readFull(int fd, std::uint8_t* data, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, data + got, count - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        got += std::size_t(n);
    }
    return ssize_t(got);
}

// Writes all `count` bytes; on failure stores the cause in `error`.
bool writeFull(int fd, const std::uint8_t* data, std::size_t count, int& error) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        count -= std::size_t(n);
    }
    return true;
}

ConvertResult failed(ConvertResult result, Status status, int error = 0) {
    result.status = status;
    result.error = error;
    return result;
}

}  // namespace

ConvertResult convertSpr(int source, int target, std::size_t bufferSize) {
    ConvertResult result;

    auto header = til::headerTemplate;
    if (readFull(source, header.data() + til::widthOffset, 2) < 0)
        return failed(result, Status::readFailed, errno);
    if (!writeFull(target, header.data(), header.size(), result.error))
        return failed(result, Status::writeFailed, result.error);

    const std::size_t size = til::tileBytes(header[til::widthOffset], header[til::heightOffset]);
    if (size == 0) return failed(result, Status::noMemory);
    const std::size_t capacity = std::max(bufferSize, size);
    const std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[capacity]);
    if (!buffer) return failed(result, Status::noMemory);
    std::uint8_t* const data = buffer.get();

    // data[0, filled) came from the source and is parsed from `next` on. Whole
    // sprites are packed to the front, data[0, packed), and written from there.
    // `skip` counts the size bytes of the next sprite still to be stepped over.
    std::size_t filled = 0, next = 0, packed = 0, skip = 0;
    for (;;) {
        for (;;) {
            const std::size_t step = std::min(skip, filled - next);
            next += step;
            skip -= step;
            if (skip > 0 || filled - next < size) break;
            if (packed != next) std::memmove(data + packed, data + next, size);
            packed += size;
            next += size;
            skip = 2;
        }
        if (!writeFull(target, data, packed, result.error))
            return failed(result, Status::writeFailed, result.error);
        result.bytesConverted += packed;

        // Keep the start of the sprite in progress and read on behind it.
        std::memmove(data, data + next, filled - next);
        filled -= next;
        next = 0;
        packed = 0;
        const ssize_t got = readFull(source, data + filled, capacity - filled);
        if (got < 0) return failed(result, Status::readFailed, errno);
        if (got == 0) break;  // end of the file: a partial sprite is dropped
        filled += std::size_t(got);
    }
    return result;
}

}  // namespace pavconv
