// Buttons: the click sequence shared by all, and the text and arrow looks.
#include "controls/button.h"

#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"

namespace {

constexpr std::uint16_t textButtonW = 72;
constexpr std::uint16_t textButtonH = 12;
constexpr std::uint16_t arrowButtonSize = 12;

struct ArrowLook {
    std::uint8_t background;
    std::uint8_t glyph;
    std::uint8_t frame;
};
constexpr ArrowLook arrowNormal{7, 9, 8};
constexpr ArrowLook arrowPressed{8, 1, 7};

void drawArrow(const ArrowButton& b, const ArrowLook& look) {
    showCursor(0);
    drawColour = look.background;
    fillRect(b.x, b.y, b.w, b.h);
    drawColour = look.glyph;
    drawChar(b.x + 2, b.y + 2, b.glyph);
    drawColour = look.frame;
    frameRect(b.x, b.y, b.w, b.h);
    showCursor(1);
}

}  // namespace

Button::Button(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
               std::int16_t code, CommandTarget* target)
    : Control(x, y, w, h), target(target), code(code) {}

// Sends the command wherever the pointer is at the release; the normal look is
// back before the command runs.
void Button::click() {
    drawPressed();
    waitForButtonsUp();
    draw();
    target->command(code);
}

void Button::drawPressed() {}

TextButton::TextButton(std::uint16_t x, std::uint16_t y, const char* label, std::int16_t code,
                       CommandTarget* target)
    : Button(x, y, textButtonW, textButtonH, code, target), label(label) {}

// The top-right and bottom-left 2 x 2 corners are left as they were.
void TextButton::draw() {
    showCursor(0);
    drawColour = 7;
    fillRect(x + 2, y + 2, w - 2, h - 2);
    drawColour = 2;
    fillRect(x, y, w - 2, h - 2);
    drawColour = 14;
    drawText(x + 2, y + 1, label);
    showCursor(1);
}

// The face slides 2 pixels right and down onto the shadow; without far memory
// for the copy the button simply keeps its normal look.
void TextButton::drawPressed() {
    const std::uint16_t faceW = w - 2;
    const std::uint16_t faceH = h - 2;
    auto* face = static_cast<ImageBlock*>(platform::farAlloc(imageBlockSize(faceW, faceH)));
    if (!face) return;
    showCursor(0);
    getBlock(x, y, faceW, faceH, face);
    drawColour = 0;
    fillRect(x, y, w, h);
    putBlock(x + 2, y + 2, face);
    platform::farFree(face);
    showCursor(1);
}

ArrowButton::ArrowButton(std::uint16_t x, std::uint16_t y, CommandTarget* target,
                         std::uint16_t glyph)
    : Button(x, y, arrowButtonSize, arrowButtonSize, arrowUpCode, target), glyph(glyphUp) {
    switch (glyph) {
    case glyphDown: code = arrowDownCode; break;
    case glyphRight: code = arrowRightCode; break;
    case glyphLeft: code = arrowLeftCode; break;
    default: code = arrowUpCode; return;  // up, also for any glyph that is not an arrow
    }
    this->glyph = glyph;
}

void ArrowButton::draw() { drawArrow(*this, arrowNormal); }

void ArrowButton::drawPressed() { drawArrow(*this, arrowPressed); }
