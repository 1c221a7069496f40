// The editor's three fixed error messages, shown in a centred message box.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t errMemory = 0;
inline constexpr std::uint16_t errOpenFile = 1;
inline constexpr std::uint16_t errNoMouse = 2;

extern const char* const errorMessages[3];

// Formats message `code` with `argument` (or shows it as stored when null) and
// waits until it is acknowledged.
void showError(std::uint16_t code, const char* argument);
