// The editor's cursor: the arrow, its clipping at the right and bottom edges,
// and the background under it put back exactly.
#include "mouse/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mouse/arrow_picture.h"
#include "mouse/mouse_driver.h"
#include "support/screen.h"

using test_support::at;
using test_support::deliver;
using test_support::samePicture;
using test_support::withArrow;

namespace {

class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        setCursorHook(cursorHook);
    }
    void showAt(unsigned px, unsigned py) {
        deliver("move " + std::to_string(px) + " " + std::to_string(py));
        before = test_support::window();
        showCursor(1);
    }
    std::vector<std::uint8_t> before;
};

struct Clip {
    unsigned px, py;
    int changed;  // arrow pixels on the screen
};
void PrintTo(const Clip& c, std::ostream* os) { *os << "pixel " << c.px << "," << c.py; }

class CursorClip : public Cursor, public ::testing::WithParamInterface<Clip> {};

TEST_P(CursorClip, ArrowIsClippedAtTheRightAndBottomEdges) {
    const Clip p = GetParam();
    showAt(p.px, p.py);
    const auto now = test_support::window();
    EXPECT_TRUE(samePicture(now, withArrow(before, p.px, p.py)));
    int changed = 0;
    for (std::size_t i = 0; i < now.size(); ++i) changed += now[i] != before[i];
    EXPECT_EQ(changed, p.changed);
    showCursor(0);
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

INSTANTIATE_TEST_SUITE_P(Edges, CursorClip,
                         ::testing::Values(Clip{100, 50, 22},  // the whole arrow
                                           Clip{319, 199, 1},  // its tip only
                                           Clip{313, 0, 22},   // left 7 columns hold all of it
                                           Clip{314, 0, 21},   // left 6 columns
                                           Clip{0, 193, 22},   // top 7 rows hold all of it
                                           Clip{0, 194, 21},   // top 6 rows
                                           Clip{317, 196, 11}));

TEST_F(Cursor, MovingPutsTheOldBackgroundBackAndDrawsAtTheNewPlace) {
    showAt(40, 40);
    deliver("move 44 42");  // overlapping the old arrow
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(before, 44, 42)));
    deliver("move 319 199\nmove 0 0");
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(before, 0, 0)));
    showCursor(0);
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

TEST_F(Cursor, ShowingOrHidingTwiceActsOnce) {
    showAt(60, 70);
    showCursor(1);  // a second save would take the arrow as background
    EXPECT_EQ(cursorToggle, 0);
    showCursor(0);
    showCursor(0);
    EXPECT_EQ(cursorToggle, 1);
    EXPECT_TRUE(samePicture(test_support::window(), before));
    showCursor(1);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(before, 60, 70)));
}

TEST_F(Cursor, ArrowLeavesDrawColourAlone) {
    drawColour = 77;
    drawCursorArrow(10, 10);
    EXPECT_EQ(drawColour, 77);
    EXPECT_EQ(at(10, 10), 4);
}

// mouseSetPosition stores any position: an arrow from the edge on draws nothing,
// and the bitmap is not read past its last row.
TEST_F(Cursor, ArrowFromTheScreenEdgeOnDrawsNothing) {
    before = test_support::window();
    for (auto [x, y] : {std::pair{10, 200}, std::pair{10, 250}, std::pair{320, 10},
                        std::pair{400, 10}, std::pair{65535, 65535}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        drawCursorArrow(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y));
        EXPECT_TRUE(samePicture(test_support::window(), before));
    }
}

TEST_F(Cursor, ResetAtExitErasesTheArrow) {
    showAt(30, 30);
    mouseReset();
    EXPECT_TRUE(samePicture(test_support::window(), before));
    EXPECT_EQ(cursorVisible, 0);
}

}  // namespace
