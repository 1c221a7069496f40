// The 65 536-byte frame-buffer window at A000h.
#include <cstring>

#include "platform/machine.h"

namespace platform {

alignas(64) std::uint8_t frameWindow[windowSize];

void machine::clearWindow() { std::memset(frameWindow, 0, sizeof frameWindow); }

}  // namespace platform
