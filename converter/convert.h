// The conversion of an SPR sprite file into a TIL tile set, over open files.
//
// SPR: sprites one after another, each a width byte, a height byte and
// width x height pixel bytes. The first sprite's size is taken for all of
// them; the size bytes of every later sprite are stepped over unread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pavconv {

inline constexpr std::size_t defaultBufferSize = std::size_t(1) << 20;

struct ConvertResult {
    enum class Status {
        done,         // every whole sprite was copied
        noMemory,     // width or height 0, or no buffer to be had
        readFailed,   // a read of the source failed (not the end of the file)
        writeFailed,  // a write to the target failed or stopped short
    };
    Status status = Status::done;
    std::uint64_t bytesConverted = 0;  // pixel bytes written, header excluded
    int error = 0;                     // errno of the failed read or write
};

// Reads SPR data from `source`, from its current position to its end, and
// writes to `target` the 20-byte TIL header, holding the first sprite's width
// and height (16 for a byte the source lacks), then the pixels of every whole
// sprite. A partial last sprite is dropped. Reads and writes go through
// windows of `bufferSize` bytes (enlarged to one sprite if smaller), so the
// number of system calls does not grow with the number of sprites. With width
// or height 0 the header is written and the result is noMemory. Closes
// neither file.
ConvertResult convertSpr(int source, int target, std::size_t bufferSize = defaultBufferSize);

}  // namespace pavconv
