// The world cell highlight: an XOR outline around the tile cell under the pointer
// while it is over the world view, run as one step of each cursor hook phase.
#pragma once

#include <cstdint>

// 1 while the outline is on the screen.
extern std::uint8_t highlightShown;

// Runs first in the hook's draw phase, before the background is saved.
void highlightDrawStep();
// Runs last in the hook's erase phase, after the background is put back.
void highlightEraseStep();
