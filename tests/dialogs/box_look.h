// How a box should look on the screen, drawn from its description.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen.h"

namespace box_look {

using Picture = std::vector<std::uint8_t>;

// `p` with a box at (x, y), w x h: white title bar and border, blue body, the
// title in red at (x + 1, y + 1) and the CR-separated lines in yellow from
// (x + 3, y + 11), 9 pixels apart.
inline Picture withBox(Picture p, unsigned x, unsigned y, unsigned w, unsigned h,
                       const std::string& title, const std::string& text = {}) {
    test_support::fill(p, x, y, w, h, 15);
    test_support::fill(p, x + 1, y + 10, w - 2, h - 11, 1);
    for (std::size_t k = 0; k < title.size(); ++k)
        test_support::glyph(p, x + 1 + 8 * k, y + 1, static_cast<std::uint8_t>(title[k]), 4);
    unsigned line = 0, column = 0;
    for (char c : text) {
        if (c == '\r') {
            ++line;
            column = 0;
            continue;
        }
        test_support::glyph(p, x + 3 + 8 * column++, y + 11 + 9 * line,
                            static_cast<std::uint8_t>(c), 14);
    }
    return p;
}

}  // namespace box_look
