// The message box: a few lines of text, acknowledged by any key or mouse button,
// or a yes/no question answered with Y or N; and the text helpers boxes share.
#include "dialogs/dialog.h"

#include "dialogs/keyboard.h"
#include "dialogs/screen_fit.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"

// Counts one more than the CRs: an empty text has one line, and "\rMemory allocation fault\r" has
// three.
std::uint16_t countLines(const char* text) {
    std::uint16_t lines = 1;
    for (; *text; ++text)
        if (*text == '\r') ++lines;
    return lines;
}

// The terminator closes a line just as a CR does, so the last line is measured too.
std::uint16_t longestLine(const char* text) {
    std::uint16_t longest = 0;
    std::uint16_t length = 0;
    for (;; ++text) {
        if (*text == '\r' || *text == '\0') {
            if (length > longest) longest = length;
            if (*text == '\0') return longest;
            length = 0;
        } else {
            ++length;
        }
    }
}

std::uint16_t drawLines(std::uint16_t x, std::uint16_t y, const char* text) {
    return drawLinesAbove(x, y, text, platform::screenHeight);
}

// The frame's 6 x 13 grows by 8 pixels per character and 9 per line: three lines, the longest of
// 23 characters, give 190 x 40.
MessageBox::MessageBox(std::uint16_t x, std::uint16_t y, std::uint16_t flags, const char* text)
    : Dialog(x, y, 6, 13, "Message"), text(text), flags(flags) {
    w = grownSize(w, 8u * longestLine(text));
    h = grownSize(h, 9u * countLines(text));
}

MessageBox::~MessageBox() = default;

void MessageBox::show() {
    // Centring must precede Dialog::show, which saves and paints at x and y. A 190 x 40 box lands
    // at (65, 80).
    if (flags & mbCentre) {
        x = w < platform::screenWidth ? (platform::screenWidth - w) / 2 : 0;
        y = h < platform::screenHeight ? (platform::screenHeight - h) / 2 : 0;
    }
    Dialog::show();
    drawLines(x + 3, y + 11, text);
}

std::int16_t MessageBox::run() {
    show();
    // The press that opened the box does not answer it.
    waitForButtonsUp();
    // A question ignores the mouse and all keys but Y and N.
    if (flags & mbYesNo) {
        for (;;) {
            const std::uint8_t key = readKey();
            if (key == 'Y' || key == 'y') return 1;
            if (key == 'N' || key == 'n') return 0;
        }
    }
    // Polls, since readKey would block and miss a mouse press.
    for (;;) {
        if (mouseButtons != 0) break;
        if (keyWaiting()) {
            // Takes the key so that it is not left for the next reader.
            readKey();
            break;
        }
        platform::idle();
    }
    return 0;
}

std::int16_t runMessageBox(std::uint16_t x, std::uint16_t y, std::uint16_t flags, const char* text) {
    auto* box = new MessageBox(x, y, flags, text);
    const std::int16_t answer = box->run();
    // The destructor restores the screen and waits for the mouse buttons to be released.
    delete box;
    return answer;
}
