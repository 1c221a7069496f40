// fillRect, frameRect, xorFrame, putPixel, clearScreen, setVideoMode and the
// start value of drawColour, checked byte by byte over the whole window.
#include <functional>

#include "support/screen.h"

namespace {

using namespace test_support;

// Read before any test runs: drawColour is constant-initialised.
const std::uint8_t drawColourAtStart = drawColour;

TEST(DrawColour, IsWhiteAtStart) { EXPECT_EQ(drawColourAtStart, 255); }

TEST(SetVideoMode, PassesTheLowByteAsTheMode) {
    platform::headless::boot();
    setVideoMode(0x4213);
    EXPECT_EQ(platform::headless::mode(), 0x13);
    setVideoMode(0x1003);
    EXPECT_EQ(platform::headless::mode(), 0x03);
}

using Primitives = ScreenTest;

TEST_F(Primitives, FillRectOfTheWholeScreenSetsExactlyTheVisiblePixels) {
    drawColour = 9;
    fillRect(0, 0, 320, 200);
    auto expected = before;
    std::fill(expected.begin(), expected.begin() + 64000, 9);
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Primitives, FillRectOfZeroWidthOrHeightChangesNothing) {
    drawColour = 9;
    fillRect(10, 10, 0, 5);
    fillRect(10, 10, 5, 0);
    EXPECT_TRUE(windowIs(before));
}

TEST_F(Primitives, FillRectContinuesOnTheNextRowPastTheRightEdge) {
    drawColour = 3;
    fillRect(316, 10, 8, 2);
    auto expected = before;
    for (unsigned y : {10u, 11u}) {
        for (unsigned x = 316; x < 320; ++x) expected[y * 320 + x] = 3;
        for (unsigned x = 0; x < 4; ++x) expected[(y + 1) * 320 + x] = 3;
    }
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Primitives, FillRectWrapsPastTheWindowEndToItsTop) {
    drawColour = 5;
    fillRect(250, 204, 10, 2);  // row 204 starts at offset 65 280
    auto expected = before;
    for (unsigned i = 65530; i <= 65535; ++i) expected[i] = 5;
    for (unsigned i = 0; i <= 3; ++i) expected[i] = 5;
    for (unsigned i = 314; i <= 323; ++i) expected[i] = 5;
    EXPECT_TRUE(windowIs(expected));
}

// An outline case: the arguments and which pixels of the w x h box are set.
struct OutlineCase {
    const char* name;
    std::uint16_t x, y, w, h;
    std::function<bool(unsigned dx, unsigned dy)> set;
};

const OutlineCase outlineCases[] = {
    {"button 12x12", 40, 30, 12, 12,
     [](unsigned dx, unsigned dy) { return dx == 0 || dx == 11 || dy == 0 || dy == 11; }},
    {"popup 100x24", 100, 80, 100, 24,
     [](unsigned dx, unsigned dy) { return dx == 0 || dx == 99 || dy == 0 || dy == 23; }},
    {"two rows", 7, 9, 13, 2, [](unsigned, unsigned) { return true; }},
    {"one column", 300, 5, 1, 9, [](unsigned, unsigned) { return true; }},
    {"three rows", 20, 20, 5, 3,
     [](unsigned dx, unsigned dy) { return dy != 1 || dx == 0 || dx == 4; }},
    // Outside the callers' range: one row is drawn whole.
    {"one row", 60, 60, 6, 1, [](unsigned, unsigned) { return true; }},
};

TEST_F(Primitives, FrameRectDrawsTheOutlineOnly) {
    for (const auto& c : outlineCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        drawColour = 14;
        frameRect(c.x, c.y, c.w, c.h);
        auto expected = before;
        for (unsigned dy = 0; dy < c.h; ++dy)
            for (unsigned dx = 0; dx < c.w; ++dx)
                if (c.set(dx, dy)) expected[offset(c.x + dx, c.y + dy)] = 14;
        EXPECT_TRUE(windowIs(expected));
    }
}

TEST_F(Primitives, FrameRectOfZeroWidthOrHeightChangesNothing) {
    frameRect(10, 10, 0, 5);
    frameRect(10, 10, 5, 0);
    EXPECT_TRUE(windowIs(before));
}

TEST_F(Primitives, FrameRectSidesWrapLikeTheirRows) {
    drawColour = 1;
    frameRect(318, 0, 4, 3);  // the right side falls at (1, 1) of the next row
    auto expected = before;
    for (unsigned dy = 0; dy < 3; ++dy)
        for (unsigned dx = 0; dx < 4; ++dx)
            if (dy != 1 || dx == 0 || dx == 3) expected[offset(318 + dx, dy)] = 1;
    EXPECT_EQ(expected[321 + 320], 1);
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Primitives, XorFrameXorsTheOutlineWithTheLowByte) {
    for (const auto& c : outlineCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        xorFrame(c.x, c.y, c.w, c.h, 0x330F);
        auto expected = before;
        for (unsigned dy = 0; dy < c.h; ++dy)
            for (unsigned dx = 0; dx < c.w; ++dx) {
                bool set = c.set(dx, dy);
                // A one-pixel column XORs its inner pixels twice: they stay.
                if (c.w == 1 && dy > 0 && dy + 1 < c.h) set = false;
                if (set) expected[offset(c.x + dx, c.y + dy)] ^= 0x0F;
            }
        EXPECT_TRUE(windowIs(expected));
    }
}

TEST_F(Primitives, XorFrameTwiceRestoresTheWindow) {
    const std::uint16_t cases[][4] = {
        {40, 30, 16, 16},   // a cell
        {312, 190, 16, 16}, // past the right and the bottom edge
        {250, 204, 10, 5},  // across offset 65 535
        {5, 5, 1, 7},       // one column
        {5, 5, 9, 2},       // two rows
        {5, 5, 9, 1},       // one row (one-pixel-high tiles)
        {5, 5, 0, 4},       // no width
        {5, 5, 4, 0},       // no height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1] << " " << c[2] << "x" << c[3]);
        xorFrame(c[0], c[1], c[2], c[3], 15);
        xorFrame(c[0], c[1], c[2], c[3], 15);
        EXPECT_TRUE(windowIs(before));
    }
}

TEST_F(Primitives, XorFrameOfOneRowShowsThatRowOnce) {
    xorFrame(70, 50, 16, 1, 15);
    auto expected = before;
    for (unsigned dx = 0; dx < 16; ++dx) expected[offset(70 + dx, 50)] ^= 15;
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Primitives, PutPixelFollowsTheAddressRule) {
    drawColour = 77;
    putPixel(10, 20);
    putPixel(320, 0);    // the first pixel of row 1
    putPixel(65535, 0);  // the window's last byte
    putPixel(0, 205);    // offset 65 600, wrapped to 64
    auto expected = before;
    expected[20 * 320 + 10] = 77;
    expected[320] = 77;
    expected[65535] = 77;
    expected[64] = 77;
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Primitives, ClearScreenSetsTheVisiblePixelsToTheLowByte) {
    drawColour = 1;
    clearScreen(0x0102);
    auto expected = before;
    std::fill(expected.begin(), expected.begin() + 64000, 2);
    EXPECT_TRUE(windowIs(expected));
    EXPECT_EQ(drawColour, 1);
}

}  // namespace
