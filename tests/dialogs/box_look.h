// How a box should look on the screen, drawn from its description, and checks of
// the text in a box's character cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mouse/test_screen.h"

namespace box_look {

using Picture = std::vector<std::uint8_t>;

// `p` with a box at (x, y), w x h: white title bar and border, blue body, the
// title in red at (x + 1, y + 1) and the CR-separated lines in yellow from
// (x + 3, y + 11), 9 pixels apart.
inline Picture withBox(Picture p, unsigned x, unsigned y, unsigned w, unsigned h,
                       const std::string& title, const std::string& text = {}) {
    test_screen::fill(p, x, y, w, h, 15);
    test_screen::fill(p, x + 1, y + 10, w - 2, h - 11, 1);
    for (std::size_t k = 0; k < title.size(); ++k)
        test_screen::glyph(p, x + 1 + 8 * k, y + 1, static_cast<std::uint8_t>(title[k]), 4);
    unsigned line = 0, column = 0;
    for (char c : text) {
        if (c == '\r') {
            ++line;
            column = 0;
            continue;
        }
        test_screen::glyph(p, x + 3 + 8 * column++, y + 11 + 9 * line, static_cast<std::uint8_t>(c),
                           14);
    }
    return p;
}

// Whether the 8 x 8 cell at (x, y) holds exactly glyph `ch` in `fg` on `bg`.
inline bool cellHolds(unsigned x, unsigned y, std::uint8_t ch, std::uint8_t fg = 14,
                      std::uint8_t bg = 1) {
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c) {
            const bool set = builtinFont[8 * ch + r] & (0x80 >> c);
            if (test_screen::at(x + c, y + r) != (set ? fg : bg)) return false;
        }
    return true;
}

// The cells from (x, y) rightward hold `text` exactly.
inline ::testing::AssertionResult cellsHold(unsigned x, unsigned y, const std::string& text) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char expected = text[k];
        if (!cellHolds(x + 8 * k, y, static_cast<std::uint8_t>(expected)))
            return ::testing::AssertionFailure()
                   << "cell " << k << " does not hold '" << expected << "'";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace box_look
