#include "formats/wld_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_ledger.h"
#include "formats/replace_file.h"

namespace wld {

namespace {

std::uint16_t get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// Low byte first on any machine: 300 is stored as 44, then 1.
void put16(std::uint8_t* p, std::uint16_t value) {
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

}  // namespace

Fault checkHeader(const std::uint8_t* data, std::size_t available, std::uint64_t fileLength,
                  Header& header) {
    if (available < headerSize || fileLength < headerSize) return Fault::shorterThanHeader;
    const std::uint16_t cols = get16(data + colsOffset);
    const std::uint16_t rows = get16(data + rowsOffset);
    // Widened before multiplying, so large sizes cannot overflow and slip past the limit below.
    const std::uint32_t cells = std::uint32_t(cols) * rows;
    if (cells == 0 || cells > maxCells) return Fault::badSize;
    // 300 x 200 cells need at least 60052 bytes; a longer file is accepted and its extra bytes are
    // ignored.
    if (fileLength < headerSize + cells) return Fault::shorterThanCells;

    // memchr stays inside the field; a field without a zero keeps all 48 bytes.
    const void* zero = std::memchr(data, 0, nameSize);
    const std::size_t length =
        zero ? std::size_t(static_cast<const std::uint8_t*>(zero) - data) : nameSize;
    // The header is filled only from here on, after every check has passed, so a refused file
    // leaves it untouched.
    std::memcpy(header.tileSetName, data, length);
    // The length is at most 48, and the array has 49 bytes, so the zero always fits.
    header.tileSetName[length] = 0;
    header.cols = cols;
    header.rows = rows;
    return Fault::none;
}

Fault readHeader(int fd, Header& header) {
    struct stat st;
    if (fstat(fd, &st) != 0) return Fault::unreadable;
    std::uint8_t bytes[headerSize];
    std::size_t got = 0;
    while (got < headerSize) {
        // Asks for no more than the rest of the header, since readCells needs the position to stop
        // exactly at the first cell.
        const ssize_t n = read(fd, bytes + got, headerSize - got);
        // A signal may interrupt the read before any byte arrives; that is no fault, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fault::unreadable;
        // An early end is left to checkHeader, which sees the small count and reports
        // shorterThanHeader.
        if (n == 0) break;
        got += std::size_t(n);
    }
    // Only a regular file has a length to check against; anything else (a
    // pipe, a device) reports none and is refused as too short.
    const std::uint64_t length = S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
    return checkHeader(bytes, got, length, header);
}

Fault readCells(int fd, const Header& header, std::uint8_t* cells) {
    std::uint32_t got = 0;
    const std::uint32_t total = header.cellCount();
    while (got < total) {
        const ssize_t n = read(fd, cells + got, total - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fault::unreadable;
        // The length was checked, so an early end means the file shrank meanwhile.
        if (n == 0) return Fault::shorterThanCells;
        got += std::uint32_t(n);
    }
    return Fault::none;
}

const char* faultText(Fault fault, int error) {
    switch (fault) {
    case Fault::none: return "";
    case Fault::shorterThanHeader: return "Shorter than 52 bytes";
    case Fault::badSize: return "Sizes give 0 or over 65535 cells";
    case Fault::shorterThanCells: return "Shorter than its cells";
    case Fault::unreadable: return std::strerror(error);
    }
    return "";
}

void encodeHeader(const char* tileSetName, std::uint16_t cols, std::uint16_t rows,
                  std::uint8_t (&out)[headerSize]) {
    std::memset(out, 0, sizeof out);
    // A name of 48 characters or more fills the field and leaves no zero, which checkHeader
    // accepts.
    if (tileSetName) std::memcpy(out, tileSetName, strnlen(tileSetName, nameSize));
    put16(out + colsOffset, cols);
    put16(out + rowsOffset, rows);
}

ReplaceFault writeFile(const char* path, const char* tileSetName, std::uint16_t cols,
                       std::uint16_t rows, const std::uint8_t* cells) {
    std::uint8_t header[headerSize];
    encodeHeader(tileSetName, cols, rows, header);
    const std::size_t cellBytes = std::size_t(cols) * rows;
    std::vector<std::uint8_t> bytes(headerSize + cellBytes);
    std::memcpy(bytes.data(), header, headerSize);
    if (cellBytes) std::memcpy(bytes.data() + headerSize, cells, cellBytes);
    // A file someone else saved since this process read or wrote it is kept
    // under a name of its own first, so that neither save is lost; the name
    // fits the editor's name boxes, which hold as much as the name field.
    std::string kept;
    if (const int error = keepIfChanged(path, nameSize - 1, kept))
        return {ReplaceFault::creating, error};
    FileReplacement file;
    if (const int error = file.begin(path)) return {ReplaceFault::creating, error};
    if (const int error = file.write(bytes.data(), bytes.size())) return {ReplaceFault::writing, error};
    if (const int error = file.commit()) return {ReplaceFault::committing, error};
    noteWritten(path, bytes);
    return {};
}

}  // namespace wld
