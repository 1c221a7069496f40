// The TIL layout: header bytes, where tiles lie, how many a file holds.
#include "formats/til_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TilFormat, HeaderTemplateBytes) {
    const std::vector<std::uint8_t> expected = {0x54, 0x49, 0x4C, 0x45, 0x20, 0x46, 0x49,
                                                0x4C, 0x45, 0,    0,    0,    0,    0,
                                                0,    0,    0,    1,    16,   16};
    EXPECT_EQ(std::vector<std::uint8_t>(til::headerTemplate.begin(), til::headerTemplate.end()),
              expected);
    EXPECT_EQ(til::headerTemplate[til::widthOffset], 16);
    EXPECT_EQ(til::headerTemplate[til::heightOffset], 16);
}

TEST(TilFormat, TileOffsets) {
    EXPECT_EQ(til::tileOffset(0, 16, 16), 20u);
    // Tile 2 of 8 x 4 starts at 84; its second row is bytes 92 to 99.
    EXPECT_EQ(til::tileOffset(2, 8, 4), 84u);
    EXPECT_EQ(til::tileOffset(2, 8, 4) + 8, 92u);
    EXPECT_EQ(til::tileOffset(3, 8, 4), 116u);
    // The largest tiles, far into a large set, do not overflow.
    EXPECT_EQ(til::tileOffset(65534, 255, 255), 20u + 65534ull * 65025);
}

TEST(TilFormat, TileCount) {
    struct Case { std::uint64_t length; std::uint8_t width, height; std::uint64_t tiles; };
    for (const Case c : {
             Case{20, 16, 16, 0},                  // header alone
             Case{20 + 3 * 256 + 100, 16, 16, 3},  // trailing bytes belong to no tile
             Case{20 + 3 * 256 - 1, 16, 16, 2},    // one byte short of the third tile
             Case{20 + 7, 1, 1, 7},                // one pixel per tile
             Case{20 + 2 * 65025, 255, 255, 2},
             Case{19, 16, 16, 0},                  // shorter than a header
             Case{0, 16, 16, 0},
             Case{1000, 0, 16, 0},                 // zero width or height
             Case{1000, 16, 0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << int(c.width) << "x"
                                        << int(c.height));
        EXPECT_EQ(til::tileCount(c.length, c.width, c.height), c.tiles);
    }
}

}  // namespace
