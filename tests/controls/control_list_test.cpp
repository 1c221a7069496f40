// The control list and the hit test all controls share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control.h"
#include "mouse/arrow_picture.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "support/screen.h"

namespace {

using test_support::samePicture;

// Shared by all probes and alive across tests. Probes destroyed at the end of a test still write
// to it, so each test has to start by clearing it.
std::vector<std::string> events;

// A control that records its clicks, draws and destruction.
class Probe : public Control {
public:
    Probe(std::string name, std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h)
        : Control(x, y, w, h), name(std::move(name)) {}
    ~Probe() override { events.push_back("delete " + name); }
    void draw() override { events.push_back("draw " + name); }
    void click() override { events.push_back("click " + name); }
    std::string name;
};

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        events.clear();
    }
    // The press at pixel (px, py); odd driver columns halve to the same pixel.
    static void pressAt(std::uint16_t driverX, std::uint16_t y) {
        // pressX counts driver columns, two to a pixel, while pressY counts pixels. Setting them
        // directly sends no event, so a test that polls must set mouseButtons itself.
        pressX = driverX;
        pressY = y;
    }
};

struct Hit {
    std::uint16_t driverX, y;
    bool inside;
};
void PrintTo(const Hit& p, std::ostream* os) { *os << "driver " << p.driverX << "," << p.y; }

class HitTest : public Controls, public ::testing::WithParamInterface<Hit> {};

TEST_P(HitTest, RightAndBottomEdgesAreExclusive) {
    // Covers pixels 100 to 119 across and 50 to 59 down.
    Probe probe("p", 100, 50, 20, 10);
    pressAt(GetParam().driverX, GetParam().y);
    EXPECT_EQ(probe.hitTest(), GetParam().inside ? 1 : 0);
    EXPECT_EQ(events,
              GetParam().inside ? std::vector<std::string>{"click p"} : std::vector<std::string>{});
    // Interrupts must be on again after a hit and after a miss.
    EXPECT_TRUE(platform::interruptsEnabled());
}

// Column 239 halves to pixel 119, the last one inside, and 240 to 120, the first one outside.
// Likewise 199 gives 99, just left of the edge. Rows are not halved: 59 is in, 60 and 49 are out.
INSTANTIATE_TEST_SUITE_P(Edges, HitTest,
                         ::testing::Values(Hit{200, 50, true}, Hit{199, 50, false},
                                           Hit{239, 59, true}, Hit{240, 59, false},
                                           Hit{200, 60, false}, Hit{200, 49, false}));

TEST_F(Controls, FirstControlInTheArrayWinsAnOverlap) {
    // a covers 0 to 49 both ways, b and c the same 40 to 89, so c is always hidden behind b.
    Control* items[] = {new Probe("a", 0, 0, 50, 50), new Probe("b", 40, 40, 50, 50),
                        new Probe("c", 40, 40, 50, 50), nullptr};
    auto* list = new ControlList(items);
    mouseButtons = 1;
    pressAt(90, 45);  // pixel (45, 45): in all three
    list->poll();
    pressAt(120, 60);  // in b and c only
    list->poll();
    // Column 500 is pixel 250, beyond all three, so this poll must add no event.
    pressAt(500, 150);  // in none
    list->poll();
    EXPECT_EQ(events, (std::vector<std::string>{"click a", "click b"}));
    // Deleted only after the comparison, since destroying the probes adds "delete" events.
    delete list;
}

TEST_F(Controls, PollDoesNothingWithoutAHeldButton) {
    Control* items[] = {new Probe("a", 0, 0, 50, 50), nullptr};
    ControlList list(items);
    mouseButtons = 0;
    // Pixel (5, 10) is inside the control, so the released button alone is what stops the click.
    pressAt(10, 10);
    list.poll();
    EXPECT_TRUE(events.empty());
}

TEST_F(Controls, ADragIntoAControlReachesItOnceThePressPositionDoes) {
    Control* items[] = {new Probe("a", 100, 100, 20, 20), nullptr};
    ControlList list(items);
    // The press starts outside the control. Moving with the button held takes the press position
    // along, which is why the second poll finds (105, 105) inside.
    test_support::deliver("move 10 10\ndown left");
    list.poll();
    EXPECT_TRUE(events.empty());
    test_support::deliver("move 105 105");
    list.poll();
    EXPECT_EQ(events, (std::vector<std::string>{"click a"}));
}

TEST_F(Controls, ListOwnsTheControlsButNotTheArray) {
    Control* items[] = {new Probe("a", 0, 0, 1, 1), new Probe("b", 0, 0, 1, 1), nullptr};
    auto* list = new ControlList(items);
    // The list sets `owner` in each control when it is built.
    EXPECT_EQ(items[0]->owner, list);
    EXPECT_EQ(items[1]->owner, list);
    list->drawAll();
    delete list;
    EXPECT_EQ(events, (std::vector<std::string>{"draw a", "draw b", "delete a", "delete b"}));
    // Only the terminator may be read here: the first two entries still point to destroyed probes.
    EXPECT_EQ(items[2], nullptr);  // the array is still there, untouched
}

TEST_F(Controls, EmptyListDrawsAndPollsNothing) {
    // The terminator comes first, so both loops must test for null before using an entry.
    Control* items[] = {nullptr};
    auto* list = new ControlList(items);
    const auto before = test_support::window();
    mouseButtons = 1;
    list->drawAll();
    list->poll();
    delete list;
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

TEST_F(Controls, BaseDrawFillsTheRectangleBlackWithTheCursorHidden) {
    Control control(10, 20, 30, 5);
    const auto before = test_support::window();
    control.draw();
    auto expected = before;
    for (unsigned y = 20; y < 25; ++y)
        for (unsigned x = 10; x < 40; ++x) expected[x + 320 * y] = 0;
    EXPECT_TRUE(samePicture(test_support::window(), expected));
    EXPECT_EQ(cursorVisible, 1);
    // The fill leaves its colour behind in the shared drawColour.
    EXPECT_EQ(drawColour, 0);
}

// Drawn under the shown arrow: the arrow is hidden first and drawn again over
// the new picture, so moving it away afterwards leaves no old background.
TEST_F(Controls, BaseDrawUnderTheShownCursorLeavesNoStaleBackground) {
    setCursorHook(cursorHook);
    test_support::deliver("move 15 22");
    // Taken while the arrow is still hidden, so `expected` is the bare screen and withArrow can
    // add the arrow wherever it should be.
    auto expected = test_support::window();
    showCursor(1);
    Control control(10, 20, 30, 5);
    control.draw();
    test_support::fill(expected, 10, 20, 30, 5, 0);
    EXPECT_TRUE(samePicture(test_support::window(), test_support::withArrow(expected, 15, 22)));
    test_support::deliver("move 200 150");
    EXPECT_TRUE(samePicture(test_support::window(), test_support::withArrow(expected, 200, 150)));
    showCursor(0);
}

}  // namespace
