// The 65 536-byte frame-buffer window at A000h.
#include <cstring>

#include "platform/machine.h"

namespace platform {
namespace {
alignas(64) std::uint8_t window[windowSize];
}

// The window is plain static storage, there before any start-up: reaching it
// needs no started machine, and the drawing code asks for it at every call.
std::uint8_t* frameBuffer() { return window; }

void machine::clearWindow() { std::memset(window, 0, sizeof window); }

}  // namespace platform
