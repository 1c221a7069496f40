// Buttons: a click shows the pressed look, waits for every mouse button to be
// released, draws the normal look again and sends the code to the target.
#pragma once

#include <cstdint>

#include "controls/control.h"

class Button : public Control {
public:
    Button(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
           std::int16_t code, CommandTarget* target);
    void click() override;
    virtual void drawPressed();

    CommandTarget* target;  // not owned
    std::int16_t code;
};

// 72 x 12, a green face with a yellow label over a grey shadow.
class TextButton : public Button {
public:
    TextButton(std::uint16_t x, std::uint16_t y, const char* label, std::int16_t code,
               CommandTarget* target);
    void draw() override;
    void drawPressed() override;

    const char* label;  // not owned
};

// The font's arrow glyphs, and the code an arrow button sends for each.
inline constexpr std::uint16_t glyphUp = 24;
inline constexpr std::uint16_t glyphDown = 25;
inline constexpr std::uint16_t glyphRight = 26;
inline constexpr std::uint16_t glyphLeft = 27;
inline constexpr std::int16_t arrowRightCode = 1;
inline constexpr std::int16_t arrowLeftCode = 2;
inline constexpr std::int16_t arrowUpCode = 3;
inline constexpr std::int16_t arrowDownCode = 4;

// 12 x 12 with an arrow glyph; the glyph gives the code (any other glyph asked
// for shows the up arrow and sends its code).
class ArrowButton : public Button {
public:
    ArrowButton(std::uint16_t x, std::uint16_t y, CommandTarget* target, std::uint16_t glyph);
    void draw() override;
    void drawPressed() override;

    std::uint16_t glyph;
};
