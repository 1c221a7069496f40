// drawChar and drawText: transparent glyphs at the address rule's offsets, and
// codes beyond the font.
#include <cstring>
#include <string>

#include "graphics/text.h"
#include "support/screen.h"

namespace {

using namespace test_support;

// Read before any test runs: the pointer is constant-initialised.
const std::uint8_t* const fontPointerAtStart = fontPointer;

TEST(FontPointer, IsNullUntilStartUpSetsIt) { EXPECT_EQ(fontPointerAtStart, nullptr); }

class Text : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        fontPointer = builtinFont;
    }
};

TEST_F(Text, EveryGlyphOverAFillChangesExactlyItsSetPixels) {
    for (unsigned c = 0; c < 128; ++c) {
        SCOPED_TRACE(c);
        SetUp();
        drawColour = 7;
        fillRect(20, 20, 16, 16);
        auto expected = std::vector<std::uint8_t>(frame, frame + platform::windowSize);
        drawColour = 14;
        drawChar(24, 24, 0x100 | c);  // only the low byte counts
        glyph(expected, 24, 24, c, 14);
        EXPECT_TRUE(windowIs(expected));
    }
}

TEST_F(Text, TheCaretGlyphIsABarInTheBottomRow) {
    drawColour = 14;
    drawChar(40, 50, 95);
    auto expected = before;
    for (unsigned x = 41; x <= 46; ++x) expected[57 * 320 + x] = 14;
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Text, BlankGlyphsAndTheEmptyTextChangeNothing) {
    drawChar(10, 10, 0);
    drawChar(10, 10, 32);
    drawText(10, 10, "");
    EXPECT_TRUE(windowIs(before));
}

TEST_F(Text, FortyCharactersFillTheWidthAndAdvanceEightPixelsEach) {
    // Glyph 26 (arrow right) reaches column 7 of its cell, so the last one
    // touches column 319 and shows that nothing spills onto the next rows.
    const std::string text = "The quick brown fox jumps over the lazy\x1a";
    ASSERT_EQ(text.size(), 40u);
    drawColour = 2;
    drawText(0, 0, text.c_str());
    auto expected = before;
    for (unsigned i = 0; i < 40; ++i)
        glyph(expected, 8 * i, 0, static_cast<std::uint8_t>(text[i]), 2);
    EXPECT_EQ(expected[3 * 320 + 319], 2);
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Text, ACarriageReturnShowsItsGlyphOnTheSameRow) {
    drawColour = 15;
    drawText(8, 20, "A\rB");
    auto expected = before;
    glyph(expected, 8, 20, 'A', 15);
    glyph(expected, 16, 20, 13, 15);
    glyph(expected, 24, 20, 'B', 15);
    EXPECT_TRUE(windowIs(expected));
}

TEST_F(Text, GlyphsFollowTheAddressRulePastTheEdges) {
    const struct {
        const char* name;
        std::uint16_t x, y;
    } places[] = {
        {"right edge", 316, 40},
        {"last whole row before the window end", 248, 204},  // offset 65 528
        {"across the window end", 250, 204},                 // offset 65 530
        {"last byte of the window", 255, 204},               // offset 65 535
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        SetUp();
        drawColour = 4;
        drawText(p.x, p.y, "\x08\x08");  // the inverse bullet sets nearly every pixel
        auto expected = before;
        glyph(expected, p.x, p.y, 8, 4);
        glyph(expected, p.x + 8, p.y, 8, 4);
        EXPECT_TRUE(windowIs(expected));
    }
}

TEST_F(Text, CodesBeyondTheFontShowOneHollowBoxAndReadNothingPastIt) {
    // A font followed by bytes that would paint a full block if they were read.
    std::vector<std::uint8_t> fontAndMore(2048, 0xFF);
    std::memcpy(fontAndMore.data(), builtinFont, 1024);
    fontPointer = fontAndMore.data();
    drawColour = 0;
    fillRect(96, 96, 16, 16);
    const std::vector<std::uint8_t> base(frame, frame + platform::windowSize);
    drawColour = 10;
    drawChar(100, 100, 200);
    const std::vector<std::uint8_t> shown(frame, frame + platform::windowSize);

    unsigned inCell = 0;
    auto outsideUnchanged = base;
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned k = 0; k < 8; ++k) {
            inCell += shown[offset(100 + k, 100 + r)] == 10;
            outsideUnchanged[offset(100 + k, 100 + r)] = shown[offset(100 + k, 100 + r)];
        }
    EXPECT_EQ(shown, outsideUnchanged);
    EXPECT_GT(inCell, 8u);   // visible
    EXPECT_LT(inCell, 64u);  // not the bytes past the font

    for (unsigned c = 128; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::memcpy(frame, base.data(), platform::windowSize);
        drawText(100, 100, std::string(1, static_cast<char>(c)).c_str());
        EXPECT_TRUE(windowIs(shown));
    }
}

}  // namespace
