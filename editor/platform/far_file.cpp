// File reads and writes straight into far memory: one system call each.
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

std::int32_t farRead(int handle, void* block, std::uint16_t n) {
    const ssize_t moved = ::read(handle, block, n);
    return moved < 0 ? -1 : std::int32_t(moved);
}

std::int32_t farWrite(int handle, const void* block, std::uint16_t n) {
    const ssize_t moved = ::write(handle, block, n);
    return moved < 0 ? -1 : std::int32_t(moved);
}

}  // namespace platform
