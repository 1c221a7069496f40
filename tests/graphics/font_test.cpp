// The built-in font against its drawing rules, glyph by glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "graphics/text.h"

namespace {

// A glyph is eight consecutive bytes, one per row from the top, so the glyph of code 65 starts at
// byte 520. The tests here stay within codes 0 to 127.
const std::uint8_t* glyph(unsigned c) { return builtinFont + 8 * c; }
bool rowUsed(unsigned c, unsigned r) { return glyph(c)[r] != 0; }
bool blank(unsigned c) {
    return std::all_of(glyph(c), glyph(c) + 8, [](std::uint8_t b) { return b == 0; });
}
bool isIn(std::string_view set, unsigned c) { return set.find(static_cast<char>(c)) != set.npos; }

// Every row is compared exactly, so changing even one pixel of these glyphs fails the test, and
// the message gives the code and row.
TEST(BuiltinFont, GlyphsOtherPartsRelyOnAreExact) {
    struct Fixed {
        unsigned code;
        std::uint8_t bytes[8];
    };
    const Fixed fixed[] = {
        {24, {0x18, 0x3C, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},
        {25, {0x18, 0x18, 0x18, 0x18, 0x7E, 0x3C, 0x18, 0x00}},
        {26, {0x00, 0x04, 0x06, 0x7F, 0x7F, 0x06, 0x04, 0x00}},
        {27, {0x00, 0x20, 0x60, 0xFE, 0xFE, 0x60, 0x20, 0x00}},
        {32, {0, 0, 0, 0, 0, 0, 0, 0}},
        {95, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E}},
    };
    for (const auto& f : fixed)
        for (unsigned r = 0; r < 8; ++r) EXPECT_EQ(glyph(f.code)[r], f.bytes[r]) << f.code << " row " << r;
}

TEST(BuiltinFont, OnlyZeroAndSpaceAreBlankAndNoTwoGlyphsAreAlike) {
    // Comparing the two truth values checks both directions: codes 0 and 32 must be blank, and no
    // other code may be.
    for (unsigned c = 0; c < 128; ++c) EXPECT_EQ(blank(c), c == 0 || c == 32) << c;
    // Code 0 is left out by starting at 1, and code 32 is skipped below, because these two are
    // both blank and so identical. Starting b at a + 1 compares each pair once.
    for (unsigned a = 1; a < 128; ++a)
        for (unsigned b = a + 1; b < 128; ++b)
            if (a != 32 && b != 32) {
                EXPECT_NE(std::memcmp(glyph(a), glyph(b), 8), 0) << a << " " << b;
            }
}

// The lowest bit of a row byte is its rightmost pixel. Codes below 32 are exempt: code 26 has rows
// of 0x7F, which set that bit.
TEST(BuiltinFont, PrintableGlyphsLeaveTheRightmostColumnEmpty) {
    for (unsigned c = 32; c <= 126; ++c)
        for (unsigned r = 0; r < 8; ++r) EXPECT_EQ(glyph(c)[r] & 1, 0) << c << " row " << r;
}

TEST(BuiltinFont, CapitalsAndDigitsStandInRowsOneToSix) {
    for (unsigned c = 0; c < 128; ++c) {
        if (!(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) continue;
        SCOPED_TRACE(static_cast<char>(c));
        EXPECT_FALSE(rowUsed(c, 0));
        EXPECT_TRUE(rowUsed(c, 1));
        EXPECT_TRUE(rowUsed(c, 6));
        // This also works both ways: Q must reach row 7, and no other capital or digit may.
        EXPECT_EQ(rowUsed(c, 7), c == 'Q');  // the tail of Q
    }
}

TEST(BuiltinFont, LowerCaseHasItsBodyAscendersAndDescendersInPlace) {
    for (unsigned c = 'a'; c <= 'z'; ++c) {
        SCOPED_TRACE(static_cast<char>(c));
        EXPECT_FALSE(rowUsed(c, 0));
        // Ascenders, and the dots of i and j, are the only marks in row 1.
        EXPECT_EQ(rowUsed(c, 1), isIn("bdfhijklt", c));
        // An empty row 2 separates the dots of i and j in row 1 from their bodies, which have
        // begun by row 3.
        EXPECT_EQ(rowUsed(c, 2), !isIn("ij", c));  // their dots stand apart
        EXPECT_TRUE(rowUsed(c, 3));
        EXPECT_TRUE(rowUsed(c, 6));
        EXPECT_EQ(rowUsed(c, 7), isIn("gjpqy", c));
    }
}

}  // namespace
