// The 65 536-byte frame-buffer window at A000h.
#include <cstring>

#include "platform/machine.h"

namespace platform {
namespace {
alignas(64) std::uint8_t window[windowSize];
}

std::uint8_t* frameBuffer() {
    machine::ensureStarted();
    return window;
}

void machine::clearWindow() { std::memset(window, 0, sizeof window); }

}  // namespace platform
