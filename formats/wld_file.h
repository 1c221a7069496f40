// The WLD world file: the name of the world's TIL file, its size and its cells.
//
//   offset 0   48 bytes  the TIL file's name, ended by a zero byte inside the field
//                        (all zero without a tile set; bytes after the zero carry
//                        no meaning)
//   offset 48  2 bytes   cols, 16-bit little-endian
//   offset 50  2 bytes   rows, 16-bit little-endian
//   offset 52  cols * rows cells, row by row from the top, each row from the left
//
// The reader and the writer touch neither the display nor the world view: the
// reader checks a file completely before the caller changes anything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/replace_file.h"

namespace wld {

inline constexpr std::size_t nameSize = 48;
inline constexpr std::size_t colsOffset = 48;
inline constexpr std::size_t rowsOffset = 50;
inline constexpr std::size_t headerSize = 52;
// At most 65 535 cells, so that the cells fit one block whose size is a 16-bit
// count (the editor holds them in one far block).
inline constexpr std::uint32_t maxCells = 65535;
// A cell holds a tile number of the world's set, 0 to 254, or emptyCell: a
// world can place the first placeableTiles tiles of its set.
inline constexpr std::uint8_t emptyCell = 255;
inline constexpr std::uint32_t placeableTiles = emptyCell;

// What makes a world file unusable; none for a usable one.
enum class Fault {
    none,
    shorterThanHeader,  // fewer than 52 bytes
    badSize,            // cols * rows is 0 or more than 65 535
    shorterThanCells,   // fewer than 52 + cols * rows bytes
    unreadable,         // a read failed (errno tells why)
};

struct Header {
    // The name field's characters up to its first zero byte, or all 48 when it
    // has none; always zero-ended here.
    char tileSetName[nameSize + 1];
    std::uint16_t cols;
    std::uint16_t rows;

    // Taken in full width: 65535 x 65535 does not wrap.
    std::uint32_t cellCount() const { return std::uint32_t(cols) * rows; }
};

// Checks the first `available` bytes of a file `fileLength` bytes long and fills
// `header` when they make a usable world; reads no byte past `available` and
// none past the 48-byte name field while looking for its zero.
Fault checkHeader(const std::uint8_t* data, std::size_t available, std::uint64_t fileLength,
                  Header& header);

// Reads and checks the header of the open file `fd` from its current position,
// which must be the start; the position is left at the first cell.
Fault readHeader(int fd, Header& header);
// Reads the header.cellCount() cells that follow the header into `cells`.
Fault readCells(int fd, const Header& header, std::uint8_t* cells);

// A short reason for the message that refuses a file; `error` is the errno
// taken right after the read that gave unreadable.
const char* faultText(Fault fault, int error);

// The 52 header bytes of a world: the name (null for none) cut to 48 bytes and
// zero-filled after it, then cols and rows.
void encodeHeader(const char* tileSetName, std::uint16_t cols, std::uint16_t rows,
                  std::uint8_t (&out)[headerSize]);

// Writes a whole world file in place of `path` without ever losing the old file
// (see formats/replace_file.h); says which step failed, if one did. When the
// file there was changed since this process last read or wrote it, it is
// first kept under a numbered name (formats/file_ledger.h); a copy that cannot
// be made fails the save in `creating`.
ReplaceFault writeFile(const char* path, const char* tileSetName, std::uint16_t cols,
              std::uint16_t rows, const std::uint8_t* cells);

}  // namespace wld
