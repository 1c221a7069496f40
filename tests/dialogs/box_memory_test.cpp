// Boxes without memory for their save-under, and boxes never shown: the text is
// still drawn, the cursor stays off while the box is up, and the rectangle is
// left black, with no stale cursor background anywhere.
#include <gtest/gtest.h>

#include "dialogs/box_look.h"
#include "dialogs/dialog.h"
#include "mouse/arrow_picture.h"
#include "mouse/cursor.h"
#include "support/screen.h"

using box_look::Picture;
using test_support::fill;
using test_support::samePicture;
using test_support::withArrow;

namespace {

// `p` with the CR-separated lines of `text` in yellow from (x, y).
Picture withLines(Picture p, unsigned x, unsigned y, const std::string& text) {
    unsigned line = 0, column = 0;
    for (char c : text) {
        if (c == '\r') {
            ++line;
            column = 0;
        } else {
            test_support::glyph(p, x + 8 * column++, y + 9 * line, static_cast<std::uint8_t>(c),
                                14);
        }
    }
    return p;
}

TEST(BoxMemory, WithoutASaveUnderOnlyTheLinesAreDrawnAndABlackRectangleRemains) {
    test_support::startScreen("farmem 1000");  // a 94 x 40 box needs 3 764 bytes
    setCursorHook(cursorHook);
    test_support::deliver("move 200 150");
    const Picture before = test_support::window();
    showCursor(1);
    const char* text = "Hello there\r\rBye";
    auto* box = new MessageBox(20, 30, 0, text);
    Picture whileUp;
    platform::headless::queue("move 40 45");  // over the box while it is up
    platform::headless::queueCall([&] { whileUp = test_support::window(); });
    platform::headless::queue("key 13");
    EXPECT_EQ(box->run(), 0);
    EXPECT_EQ(box->saved, nullptr);
    EXPECT_TRUE(samePicture(whileUp, withLines(before, 23, 41, text)));  // no frame, no arrow
    delete box;
    Picture black = before;
    fill(black, 20, 30, 94, 40, 0);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(black, 40, 45)));
    test_support::deliver("move 250 10");  // the arrow leaves nothing behind
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(black, 250, 10)));
}

TEST(BoxMemory, ABoxNeverShownLeavesItsRectangleBlackAndTheCursorShown) {
    test_support::startScreen();
    setCursorHook(cursorHook);
    test_support::deliver("move 30 40");
    const Picture before = test_support::window();
    showCursor(1);
    delete new MessageBox(20, 30, 0, "Hello there\r\rBye");
    Picture black = before;
    fill(black, 20, 30, 94, 40, 0);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(black, 30, 40)));
    test_support::deliver("move 250 10");
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(black, 250, 10)));
    EXPECT_EQ(cursorVisible, 1);
}

}  // namespace
