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

// The kernel copies between a user buffer and the page cache at full speed
// only when both sit at the same offset within a page; a buffer byte is
// therefore placed at the page offset of the file byte it holds.
constexpr std::size_t page = 4096;

struct Free {
    void operator()(std::uint8_t* p) const { ::operator delete[](p, std::align_val_t(page)); }
};
using Buffer = std::unique_ptr<std::uint8_t[], Free>;

// A page-aligned buffer with room for `window` bytes at any page offset; null
// when memory is short.
Buffer allocate(std::size_t window) {
    const std::size_t bytes = (window + 2 * page - 1) / page * page;
    return Buffer(static_cast<std::uint8_t*>(
        ::operator new[](bytes, std::align_val_t(page), std::nothrow)));
}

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

// The source, read a window at a time: in[next, filled) holds the bytes not
// yet taken; `position` is the file offset of in[filled].
struct Input {
    int fd;
    std::size_t window;
    Buffer in;
    std::size_t next = 0, filled = 0;
    std::uint64_t position = 0;

    std::size_t available() const { return filled - next; }

    // Keeps the bytes not yet taken and reads on behind them, up to a full
    // window. Returns the bytes read (0 at the end of the file), or -1.
    ssize_t refill() {
        const std::size_t kept = available();
        const std::size_t start = std::size_t((position - kept) % page);
        std::memmove(in.get() + start, in.get() + next, kept);
        next = start;
        filled = start + kept;
        const ssize_t got = readFull(fd, in.get() + filled, window - kept);
        if (got > 0) {
            filled += std::size_t(got);
            position += std::uint64_t(got);
        }
        return got;
    }
};

// The target, written a window at a time from out[start, end); `position`
// is the file offset of out[start].
struct Output {
    int fd;
    std::size_t window;
    Buffer out;
    std::size_t start = 0, end = 0;
    std::uint64_t position = 0;

    void put(const std::uint8_t* data, std::size_t count) {
        std::memcpy(out.get() + end, data, count);
        end += count;
    }

    bool flush(int& error) {
        if (!writeFull(fd, out.get() + start, end - start, error)) return false;
        position += end - start;
        start = end = std::size_t(position % page);
        return true;
    }
};

ConvertResult failed(ConvertResult result, Status status, int error = 0) {
    result.status = status;
    result.error = error;
    return result;
}

}  // namespace

ConvertResult convertSpr(int source, int target, std::size_t bufferSize) {
    ConvertResult result;

    // The first sprite's size bytes give the tile size; bytes the source
    // lacks keep the default size.
    std::uint8_t tileSize[2] = {til::defaultTileSize, til::defaultTileSize};
    const ssize_t sizeBytes = readFull(source, tileSize, 2);
    if (sizeBytes < 0) return failed(result, Status::readFailed, errno);
    const auto header = til::encodeHeader(tileSize[0], tileSize[1]);
    const std::size_t size = til::tileBytes(tileSize[0], tileSize[1]);
    if (size == 0) {
        if (!writeFull(target, header.data(), header.size(), result.error))
            return failed(result, Status::writeFailed, result.error);
        return failed(result, Status::noMemory);
    }

    const std::size_t window = std::max(bufferSize, size);
    Input input{source, window, allocate(window)};
    Output output{target, window, allocate(window)};
    if (!input.in || !output.out) return failed(result, Status::noMemory);
    input.position = std::uint64_t(sizeBytes);
    output.put(header.data(), header.size());

    // Each later sprite starts with two size bytes to step over; a partial
    // sprite at the end of the file is dropped.
    std::size_t skip = 0;
    for (;;) {
        const std::size_t step = std::min(skip, input.available());
        input.next += step;
        skip -= step;
        if (skip == 0 && input.available() >= size) {
            if (output.end - output.start + size > window && !output.flush(result.error))
                return failed(result, Status::writeFailed, result.error);
            output.put(input.in.get() + input.next, size);
            input.next += size;
            result.bytesConverted += size;
            skip = 2;
            continue;
        }
        const ssize_t got = input.refill();
        if (got < 0) return failed(result, Status::readFailed, errno);
        if (got == 0) break;
    }
    if (!output.flush(result.error)) return failed(result, Status::writeFailed, result.error);
    return result;
}

}  // namespace pavconv
