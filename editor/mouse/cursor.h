// The editor's software cursor: a red 8 x 8 arrow over a saved background.
#pragma once

#include <cstdint>

// 1: the arrow is off the screen and the next call draws; 0: the next call erases.
extern std::uint8_t cursorToggle;
extern const std::uint8_t cursorArrow[8];

// The cursor hook: draws or erases by cursorToggle.
void cursorHook();
// Draws the arrow at pixel (x, y) in colour 4, clipped at the right and bottom.
void drawCursorArrow(std::uint16_t x, std::uint16_t y);
