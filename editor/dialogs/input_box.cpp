// The input box: a prompt above a framed one-line edit field in which the user
// types a text of limited length; a longer text than the field scrolls so that
// its end stays in view.
#include "dialogs/input_box.h"

#include "dialogs/keyboard.h"
#include "dialogs/screen_fit.h"
#include "graphics/text.h"
#include "platform/platform.h"

namespace {

constexpr std::uint16_t fieldCells = 20;
constexpr std::uint16_t fieldRows = 12;
constexpr std::uint8_t keyBackspace = 8;
constexpr std::uint8_t keyEnter = 13;
constexpr std::uint8_t keyEsc = 27;
constexpr std::uint8_t caretGlyph = '_';
constexpr std::uint8_t textColour = 14;
constexpr std::uint8_t fieldBackground = 1;

}  // namespace

InputBox::InputBox(std::uint16_t x, std::uint16_t y, const char* prompt, std::uint16_t maxLen)
    : Dialog(x, y, 6, 13, "Input ..."),
      prompt(prompt),
      maxLen(maxLen),
      visibleLen(maxLen < fieldCells ? maxLen : fieldCells) {
    const std::uint16_t longest = longestLine(prompt);
    w = grownSize(w, 8u * (longest > visibleLen ? longest : visibleLen) + 12);
    h = grownSize(h, 9u * countLines(prompt) + 12);
}

InputBox::~InputBox() = default;

void InputBox::show() {
    Dialog::show();
    // Prompt lines that would push the field off the bottom of the screen are left
    // out (only a prompt taller than the screen has such lines).
    const std::uint16_t lines =
        drawLinesAbove(x + 3, y + 11, prompt, platform::screenHeight - fieldRows - 1);
    const auto fieldY = static_cast<std::uint16_t>(y + 11 + 9 * lines);
    editX = static_cast<std::int16_t>(x + 5);
    editY = static_cast<std::int16_t>(fieldY + 2);
    frameRect(x + 3, fieldY, 8 * visibleLen + 12, fieldRows);
}

char* InputBox::run() {
    // A buffer must at least hold the terminator.
    char* text = maxLen > 0 ? static_cast<char*>(platform::nearAlloc(maxLen)) : nullptr;
    if (!text) return nullptr;
    std::uint16_t length = 0;
    text[0] = '\0';
    show();
    const auto x0 = static_cast<std::uint16_t>(editX);
    const auto y0 = static_cast<std::uint16_t>(editY);
    const auto scrolledCaret = static_cast<std::uint16_t>(x0 + 8 * visibleLen);
    std::uint16_t caret = x0;
    // Redraws the field with the last visibleLen characters of the text.
    auto drawScrolled = [&] {
        fillRect(x0, y0, 8 * visibleLen, 8);
        drawColour = textColour;
        drawText(x0, y0, text + length - visibleLen);
    };
    for (;;) {
        drawChar(caret, y0, caretGlyph);
        const std::uint8_t key = readKey();
        if (key == keyBackspace) {
            if (length == 0) continue;
            text[--length] = '\0';
            drawColour = fieldBackground;
            if (length < visibleLen) {
                caret -= 8;
                fillRect(caret, y0, 16, 8);
            } else {
                drawScrolled();
                caret = scrolledCaret;
            }
            drawColour = textColour;
        } else if (key == keyEnter) {
            if (length == 0) {
                platform::nearFree(text);
                text = nullptr;
            }
            break;
        } else if (key == keyEsc) {
            platform::nearFree(text);
            text = nullptr;
            break;
        } else if (length + 1 < maxLen && key >= 32 && key <= 127) {
            text[length++] = static_cast<char>(key);
            text[length] = '\0';
            drawColour = fieldBackground;
            if (length <= visibleLen) {
                fillRect(caret, y0, 8, 8);
                drawColour = textColour;
                drawChar(caret, y0, key);
                caret += 8;
            } else {
                drawScrolled();
            }
        }
    }
    return text;
}
