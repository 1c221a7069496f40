// The editor's palette and 8 x 8 font, and text drawn with them.
#pragma once

#include <cstdint>

#include "formats/palette.h"

// 128 glyphs of 8 bytes, codes 0..127; the top bit of a byte is the leftmost pixel.
extern const std::uint8_t builtinFont[1024];
// The font in use: a table of at least 128 glyphs in builtinFont's layout. It
// starts null, as this machine has no ROM character table; start-up points it at
// builtinFont before anything is drawn, and nothing changes it afterwards.
extern const std::uint8_t* fontPointer;

// Loads all 256 DAC entries from a 768-byte table through the DAC ports.
void setPalette(const std::uint8_t* table);
// Draws the glyph of the low byte of c at (x, y) in drawColour; clear bits leave
// the screen as it was. Codes 128..255, beyond the font, show a hollow box.
void drawChar(std::uint16_t x, std::uint16_t y, std::uint16_t c);
// Draws the characters of a zero-terminated 8-bit text side by side from (x, y).
void drawText(std::uint16_t x, std::uint16_t y, const char* text);
