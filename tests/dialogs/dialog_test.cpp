// The box frame and the message box's geometry: sizes from the text, centring,
// pull-back, painting, the save-under put back exactly, and boxes that do not fit
// the screen or cannot save what lies under them.
#include "dialogs/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/box_look.h"
#include "mouse/arrow_picture.h"
#include "mouse/cursor.h"
#include "support/screen.h"

using box_look::Picture;
using box_look::withBox;
using test_support::samePicture;

namespace {

class Boxes : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        before = test_support::window();
    }
    Picture before;
};

TEST_F(Boxes, MessageBoxPaintsItsFrameAndLinesAndPutsTheScreenBack) {
    const char* text = "Hello there\r\rBye";
    auto* box = new MessageBox(20, 30, 0, text);
    EXPECT_EQ(box->w, 6 + 8 * 11);
    EXPECT_EQ(box->h, 13 + 9 * 3);
    box->show();
    EXPECT_TRUE(
        samePicture(test_support::window(), withBox(before, 20, 30, 94, 40, "Message", text)));
    EXPECT_EQ(cursorVisible, 0);
    delete box;
    EXPECT_TRUE(samePicture(test_support::window(), before));
    EXPECT_EQ(cursorVisible, 1);
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
}

struct Geometry {
    std::string text;
    std::uint16_t flags, givenX, givenY;
    std::uint16_t w, h, x, y;
};
void PrintTo(const Geometry& g, std::ostream* os) {
    *os << g.w << "x" << g.h << " at " << g.x << "," << g.y;
}

class BoxGeometry : public Boxes, public ::testing::WithParamInterface<Geometry> {};

TEST_P(BoxGeometry, SizeFollowsTheTextAndShowPlacesTheBox) {
    const Geometry& g = GetParam();
    MessageBox box(g.givenX, g.givenY, g.flags, g.text.c_str());
    EXPECT_EQ(box.w, g.w);
    EXPECT_EQ(box.h, g.h);
    box.show();
    EXPECT_EQ(box.x, g.x);
    EXPECT_EQ(box.y, g.y);
    // A title longer than the box is cut to the characters that fit inside it.
    const std::string title = std::string("Message").substr(0, (g.w - 1) / 8);
    EXPECT_TRUE(
        samePicture(test_support::window(), withBox(before, g.x, g.y, g.w, g.h, title, g.text)));
}

const std::string name34(34, 'F');

INSTANTIATE_TEST_SUITE_P(
    Sizes, BoxGeometry,
    ::testing::Values(Geometry{"\rMemory allocation fault\r", mbCentre, 10, 10, 190, 40, 65, 80},
                      Geometry{"\rMouse not found ... aborting\r\r   Hit a key to continue\r",
                               mbCentre, 10, 10, 230, 58, 45, 71},
                      Geometry{"Unable to open file \r" + name34 + "\r", mbCentre, 200, 150, 278,
                               40, 21, 80},
                      // The words stand on the second line, at y + 20.
                      Geometry{"\rTile set not loaded!\r", 0, 10, 10, 166, 40, 10, 10},
                      // Pull-back by the box's own size once it reaches the edge.
                      Geometry{"Twelve chars", 0, 218, 50, 102, 22, 116, 50},  // x + w = 320
                      Geometry{"Twelve chars", 0, 217, 50, 102, 22, 217, 50},  // x + w = 319
                      Geometry{"Twelve chars", 0, 50, 178, 102, 22, 50, 156},  // y + h = 200
                      Geometry{"Twelve chars", 0, 50, 177, 102, 22, 50, 177},  // y + h = 199
                      Geometry{"", 0, 0, 0, 6, 22, 0, 0},  // an empty text is one line
                      Geometry{"Hi", 0, 0, 0, 22, 22, 0, 0}));

TEST_F(Boxes, TileSetNotLoadedShowsItsWordsOnTheSecondLine) {
    MessageBox box(10, 10, 0, "\rTile set not loaded!\r");
    box.show();
    EXPECT_TRUE(test_support::showsText(13, 30, "Tile set not loaded!", 14, 1));
    EXPECT_TRUE(test_support::showsText(13, 21, std::string(20, ' '), 14, 1));
    EXPECT_TRUE(test_support::showsText(13, 39, std::string(20, ' '), 14, 1));
}

struct Oversize {
    std::string text;
    std::uint16_t givenX, givenY, x, y;
};
void PrintTo(const Oversize& o, std::ostream* os) {
    *os << "given " << o.givenX << "," << o.givenY << " placed " << o.x << "," << o.y;
}

class OversizeBox : public Boxes, public ::testing::WithParamInterface<Oversize> {};

// Only the part on the screen is saved, painted and put back; nothing outside
// the 320 x 200 picture is touched, however large the box or wherever it starts.
TEST_P(OversizeBox, StaysInsideThePictureAndIsRestoredExactly) {
    const Oversize& o = GetParam();
    auto* box = new MessageBox(o.givenX, o.givenY, 0, o.text.c_str());
    box->show();
    EXPECT_EQ(box->x, o.x);
    EXPECT_EQ(box->y, o.y);
    const Picture shown = test_support::window();
    EXPECT_TRUE(std::equal(shown.begin() + 64000, shown.end(), before.begin() + 64000));
    // The part on the screen is all box: frame, body, title and text colours.
    const unsigned right = std::min(box->x + box->w, 320), bottom = std::min(box->y + box->h, 200);
    int foreign = 0;
    for (unsigned y = box->y; y < bottom; ++y)
        for (unsigned x = box->x; x < right; ++x) {
            const std::uint8_t v = shown[x + 320 * y];
            foreign += v != 15 && v != 1 && v != 4 && v != 14;
        }
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(test_support::at(box->x, box->y), 15);
    delete box;
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

std::string lines(int n, const std::string& line) {
    std::string text = line;
    for (int i = 1; i < n; ++i) text += "\r" + line;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Placement, OversizeBox,
    ::testing::Values(Oversize{std::string(50, 'W'), 30, 30, 0, 30},  // wider than the screen
                      Oversize{lines(25, "tall"), 30, 30, 30, 0},     // taller than the screen
                      Oversize{lines(30, std::string(45, 'B')), 5, 5, 0, 0},
                      Oversize{std::string(30, 'L'), 100, 10, 0, 10},  // pull-back past the left
                      Oversize{lines(16, "up"), 10, 60, 10, 0},        // and past the top
                      Oversize{"far away", 1000, 900, 250, 178}));     // off the screen entirely

}  // namespace
