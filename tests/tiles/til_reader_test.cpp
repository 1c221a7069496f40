// The TIL layout reader: the tile size from offsets 18 and 19, the count of
// whole tiles, and the files that hold no tile set.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "support/scratch_dir.h"
#include "tiles/til_reader.h"

namespace {

struct LayoutCase {
    std::uint64_t length;
    std::uint8_t w, h;
    TilCheck check;
    std::uint16_t count;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.length << " bytes of " << int(c.w) << "x" << int(c.h);
}

class TilLayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TilLayoutCases, GiveTheCheckAndTheCount) {
    const LayoutCase& c = GetParam();
    const TilLayout layout = tilLayout(c.length, c.w, c.h);
    EXPECT_EQ(layout.check, c.check);
    EXPECT_EQ(layout.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TilLayoutCases,
    ::testing::Values(LayoutCase{0, 16, 16, TilCheck::tooShort, 0},
                      LayoutCase{19, 16, 16, TilCheck::tooShort, 0},
                      LayoutCase{20, 16, 16, TilCheck::ok, 0},
                      LayoutCase{20 + 3 * 256 + 100, 16, 16, TilCheck::ok, 3},
                      LayoutCase{20 + 1000, 0, 16, TilCheck::zeroSize, 0},
                      LayoutCase{20 + 1000, 16, 0, TilCheck::zeroSize, 0},
                      LayoutCase{20 + 7, 1, 1, TilCheck::ok, 7},
                      LayoutCase{20 + 65535, 1, 1, TilCheck::ok, 65535},
                      LayoutCase{20 + 65536, 1, 1, TilCheck::ok, 65535},
                      LayoutCase{20 + 255ull * 255 * 70000, 255, 255, TilCheck::ok, 65535},
                      LayoutCase{20 + 2 * 65025 - 1, 255, 255, TilCheck::ok, 1}));

TEST(TilReader, ReadsTheSizeBytesWhateverTheHeaderTextAndStopsAtTheFirstTile) {
    const test_support::ScratchDir folder;
    const int fd = open((folder / "set.til").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    std::vector<std::uint8_t> bytes(20 + 2 * 32 + 5, 0xAB);
    bytes[18] = 8;
    bytes[19] = 4;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    const TilLayout layout = readTilLayout(fd);
    EXPECT_EQ(layout.check, TilCheck::ok);
    EXPECT_EQ(layout.tileW, 8);
    EXPECT_EQ(layout.tileH, 4);
    EXPECT_EQ(layout.count, 2);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 20);
    close(fd);
}

}  // namespace
