// Keys from a host keyboard into the type-ahead buffer, the same way for every
// window backend.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/keys.h"

namespace platform::keys {

// A key the PC table knows (byUsage, byName): pushed as an extended key or a
// plain one. Returns whether there was one.
bool takeKey(std::optional<PcKey> key);
// A character typed, as the host's text input gives it: only those of the
// 7-bit set count, since the editor's font has no others.
void takeCharacter(std::uint32_t character);

}  // namespace platform::keys
