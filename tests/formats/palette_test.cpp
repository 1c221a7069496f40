/*
 * Checks the widening of six-bit colour components to eight bits, first value by value against
 * rounded floating-point arithmetic, then at chosen entries of a whole widened palette.
 */
#include "formats/palette.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(PaletteWidening, EverySixBitValueGoesToTheNearestEightBitOne) {
    for (unsigned c = 0; c <= 63; ++c) {
        // The scale reduces to 85/21, whose odd divisor never yields an exact half, so no tie can
        // arise: 50 gives 202.38, hence 202.
        const auto nearest = static_cast<unsigned>(std::lround(c * 255.0 / 63.0));
        EXPECT_EQ(palette::widenComponent(static_cast<std::uint8_t>(c)), nearest) << c;
    }
    EXPECT_EQ(palette::widenComponent(0), 0);
    EXPECT_EQ(palette::widenComponent(21), 85);
    EXPECT_EQ(palette::widenComponent(42), 170);
    EXPECT_EQ(palette::widenComponent(63), 255);
}

TEST(PaletteWidening, TheWidenedTableKeepsEntryOrder) {
    const auto table = palette::widened(builtinPalette);
    struct Entry { unsigned index; std::uint8_t r, g, b; };
    for (const Entry e : {Entry{0, 0, 0, 0}, Entry{4, 170, 0, 0}, Entry{6, 170, 85, 0},
                          Entry{7, 170, 170, 170}, Entry{100, 4, 202, 0},
                          Entry{223, 40, 32, 12}, Entry{255, 255, 255, 255}}) {
        // Entries are packed as red, green, blue, so entry 100 takes elements 300 to 302.
        EXPECT_EQ(table[3 * e.index], e.r) << e.index;
        EXPECT_EQ(table[3 * e.index + 1], e.g) << e.index;
        EXPECT_EQ(table[3 * e.index + 2], e.b) << e.index;
    }
}

}  // namespace
