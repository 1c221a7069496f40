// The TIL layout: header bytes, where tiles lie, how many a file holds, and
// what a file's length and size bytes make of it.
#include "formats/til_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace {

TEST(TilFormat, HeaderBytes) {
    const std::vector<std::uint8_t> expected = {0x54, 0x49, 0x4C, 0x45, 0x20, 0x46, 0x49,
                                                0x4C, 0x45, 0,    0,    0,    0,    0,
                                                0,    0,    0,    1,    16,   16};
    const auto header = til::encodeHeader(til::defaultTileSize, til::defaultTileSize);
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin(), header.end()), expected);
    const auto other = til::encodeHeader(8, 255);
    EXPECT_EQ(other[til::widthOffset], 8);
    EXPECT_EQ(other[til::heightOffset], 255);
    EXPECT_TRUE(std::equal(header.begin(), header.begin() + til::widthOffset, other.begin()));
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

struct LayoutCase {
    std::uint64_t length;
    std::uint8_t w, h;
    til::Fault fault;
    std::uint32_t count;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.length << " bytes of " << int(c.w) << "x" << int(c.h);
}

class TilLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TilLayoutCases, GiveTheFaultAndTheCount) {
    const LayoutCase& c = GetParam();
    const til::Layout layout = til::layout(c.length, c.w, c.h);
    EXPECT_EQ(layout.fault, c.fault);
    EXPECT_EQ(layout.count, c.count);
    if (c.fault != til::Fault::shorterThanHeader) {
        EXPECT_EQ(layout.width, c.w);
        EXPECT_EQ(layout.height, c.h);
    }
}

using til::Fault;
INSTANTIATE_TEST_SUITE_P(
    Cases, TilLayoutCases,
    ::testing::Values(LayoutCase{0, 16, 16, Fault::shorterThanHeader, 0},
                      LayoutCase{19, 16, 16, Fault::shorterThanHeader, 0},
                      LayoutCase{20, 16, 16, Fault::none, 0},
                      LayoutCase{20 + 3 * 256 + 100, 16, 16, Fault::none, 3},
                      LayoutCase{20 + 1000, 0, 16, Fault::zeroSize, 0},
                      LayoutCase{20 + 1000, 16, 0, Fault::zeroSize, 0},
                      LayoutCase{20 + 7, 1, 1, Fault::none, 7},
                      LayoutCase{20 + 65535, 1, 1, Fault::none, 65535},
                      LayoutCase{20 + 65536, 1, 1, Fault::none, 65535},
                      LayoutCase{20 + 255ull * 255 * 70000, 255, 255, Fault::none, 65535},
                      LayoutCase{20 + 2 * 65025 - 1, 255, 255, Fault::none, 1}));

}  // namespace
