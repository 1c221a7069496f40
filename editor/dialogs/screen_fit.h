// Keeping boxes and their texts inside the 320 x 200 picture.
#pragma once

#include <cstdint>

// The position of a box's edge once pulled back: a box reaching the screen's far
// edge moves back by its own size; where that would pass the near edge, or the
// box is still off the screen, it stands as far in as its size allows.
std::uint16_t placeOnScreen(std::uint16_t pos, std::uint16_t size, std::uint16_t screen);
// How much of the span [pos, pos + size) lies on a screen of `screen` pixels.
std::uint16_t visiblePart(std::uint16_t pos, std::uint16_t size, std::uint16_t screen);
// A box size grown by `extra`, held at the largest 16-bit size.
std::uint16_t grownSize(std::uint16_t size, std::uint32_t extra);
// Draws the first `length` characters of `text` (which need not end there) from
// (x, y), leaving out those whose cell would pass the screen's right edge.
void drawTextCut(std::uint16_t x, std::uint16_t y, const char* text, std::uint16_t length);
// drawLines for the lines whose cells end at or above row `bottom` (exclusive);
// the lines below are not drawn and not counted.
std::uint16_t drawLinesAbove(std::uint16_t x, std::uint16_t y, const char* text,
                             std::uint16_t bottom);
