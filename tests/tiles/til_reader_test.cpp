// The editor's TIL layout reader: the tile size from offsets 18 and 19 and the
// file's length, read in the order the tile set's load reads them.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "support/scratch_dir.h"
#include "tiles/til_reader.h"

namespace {

TEST(TilReader, ReadsTheSizeBytesWhateverTheHeaderTextAndStopsAtTheFirstTile) {
    const test_support::ScratchDir folder;
    const int fd = open((folder / "set.til").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    std::vector<std::uint8_t> bytes(20 + 2 * 32 + 5, 0xAB);
    bytes[18] = 8;
    bytes[19] = 4;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    const til::Layout layout = readTilLayout(fd);
    EXPECT_EQ(layout.fault, til::Fault::none);
    EXPECT_EQ(layout.width, 8);
    EXPECT_EQ(layout.height, 4);
    EXPECT_EQ(layout.count, 2);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 20);
    close(fd);
}

}  // namespace
