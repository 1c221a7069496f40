// Keyboard codes as the boxes read them.
#pragma once

#include <cstdint>

// The next key code, waiting for one; no echo. Extended keys come as 0, then the scan code.
std::uint8_t readKey();
// Nonzero when a code is ready to be read.
std::uint16_t keyWaiting();
