// getBlock and putBlock: saving and restoring rectangles with the address rule,
// and putBlock's clipping at the bottom edge.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "support/screen.h"

namespace {

using namespace test_support;

using Blocks = ScreenTest;

// The 0xEE fill marks bytes that nothing has written, which lets a test tell how far getBlock
// wrote into the storage.
std::vector<std::uint8_t> blockStorage(std::uint16_t w, std::uint16_t h) {
    return std::vector<std::uint8_t>(imageBlockSize(w, h), 0xEE);
}
// The result points into the vector's own memory, so the vector must outlive it and must not be
// resized while the block is in use.
ImageBlock* asBlock(std::vector<std::uint8_t>& storage) {
    return reinterpret_cast<ImageBlock*>(storage.data());
}

// The size is four header bytes plus width times height: 4 + 100 * 24 = 2404 and 4 + 8 * 8 = 68. A
// zero width still leaves the 4 bytes of the header.
TEST(ImageBlockSize, CountsTheHeaderAndEveryPixel) {
    EXPECT_EQ(imageBlockSize(100, 24), 2404u);
    EXPECT_EQ(imageBlockSize(8, 8), 68u);
    EXPECT_EQ(imageBlockSize(0, 5), 4u);
}

// Rows are packed without padding, so pixel k of row r is at r * 7 + k even though the width is
// odd.
TEST_F(Blocks, AnOddWidthBlockMovedElsewhereShowsTheSamePicture) {
    auto storage = blockStorage(7, 5);
    ImageBlock* block = asBlock(storage);
    getBlock(20, 30, 7, 5, block);
    EXPECT_EQ(block->width, 7);
    EXPECT_EQ(block->height, 5);
    for (unsigned r = 0; r < 5; ++r)
        for (unsigned k = 0; k < 7; ++k)
            EXPECT_EQ(block->pixels()[r * 7 + k], before[(30 + r) * 320 + 20 + k]);
    // Saving only reads the window; no pixel of it may change.
    EXPECT_TRUE(windowIs(before));

    putBlock(101, 77, block);
    // The source covers rows 30 to 34 and the target rows 77 to 81, so they do not overlap and the
    // expected pixels can all be taken from before.
    auto expected = before;
    for (unsigned r = 0; r < 5; ++r)
        for (unsigned k = 0; k < 7; ++k) expected[(77 + r) * 320 + 101 + k] = before[(30 + r) * 320 + 20 + k];
    EXPECT_TRUE(windowIs(expected));
}

// Columns 316 to 319 are the last of a row. Offsets simply run on, so pixel 4 of block row 0 comes
// from 10 * 320 + 320, which is column 0 of row 11.
TEST_F(Blocks, ABlockAtTheRightEdgeTakesTheNextRowsStartAndPutsItBack) {
    auto storage = blockStorage(8, 8);
    ImageBlock* block = asBlock(storage);
    getBlock(316, 10, 8, 8, block);
    for (unsigned r = 0; r < 8; ++r) {
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(block->pixels()[r * 8 + k], before[(10 + r) * 320 + 316 + k]);
        for (unsigned k = 4; k < 8; ++k)
            EXPECT_EQ(block->pixels()[r * 8 + k], before[(11 + r) * 320 + k - 4]);
    }

    // On a cleared window, anything written outside the block's own 64 offsets would show up as a
    // difference.
    std::memset(frame, 0, platform::windowSize);
    putBlock(316, 10, block);
    std::vector<std::uint8_t> expected(platform::windowSize, 0);
    for (unsigned r = 0; r < 8; ++r) {
        for (unsigned k = 0; k < 4; ++k) expected[(10 + r) * 320 + 316 + k] = before[(10 + r) * 320 + 316 + k];
        for (unsigned k = 0; k < 4; ++k) expected[(11 + r) * 320 + k] = before[(11 + r) * 320 + k];
    }
    EXPECT_TRUE(windowIs(expected));
}

// The first row starts at 65 280 + 250 = 65 530, so six pixels fit before the offset wraps to 0.
// The second starts 320 further on, at 65 850 - 65 536 = 314.
TEST_F(Blocks, ABlockAcrossTheWindowEndWrapsToItsTop) {
    auto storage = blockStorage(10, 2);
    ImageBlock* block = asBlock(storage);
    getBlock(250, 204, 10, 2, block);  // row 204 starts at offset 65 280
    const unsigned offsets[] = {65530, 65531, 65532, 65533, 65534, 65535, 0,   1,   2,   3,
                                314,   315,   316,   317,   318,   319,   320, 321, 322, 323};
    for (unsigned i = 0; i < 20; ++i) EXPECT_EQ(block->pixels()[i], before[offsets[i]]) << i;

    std::memset(frame, 0, platform::windowSize);
    // At y = 204 it would be clipped; x = 1 850 on row 199 is offset 65 530 too,
    // and only the first row is drawn.
    putBlock(1850, 199, block);
    std::vector<std::uint8_t> expected(platform::windowSize, 0);
    for (unsigned i = 0; i < 10; ++i) expected[offsets[i]] = before[offsets[i]];
    EXPECT_TRUE(windowIs(expected));
}

// The rows drawn are the smaller of h and 200 - y, and none from y = 200 on: y = 190 with h = 24
// draws 10, while y = 176 with h = 24 just fits.
TEST_F(Blocks, PutBlockClipsAtTheBottomEdge) {
    struct Case {
        std::uint16_t y, h, rowsDrawn;
    };
    const Case cases[] = {{190, 24, 10}, {199, 8, 1}, {176, 24, 24}, {0, 200, 200},
                          // Outside the callers' range: nothing is drawn.
                          {200, 8, 0}, {250, 8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "y " << c.y << " h " << c.h);
        // The expected picture is built from before, so the window must match before again once
        // the previous case has drawn on it.
        SetUp();
        auto storage = blockStorage(9, c.h);
        ImageBlock* block = asBlock(storage);
        block->width = 9;
        block->height = c.h;
        // Each row starts 9 * 13 = 117 higher than the one above, modulo 256. No two of the up to
        // 200 rows are alike, so a row drawn in the wrong place is noticed.
        for (unsigned i = 0; i < 9u * c.h; ++i) block->pixels()[i] = static_cast<std::uint8_t>(i * 13 + 1);
        putBlock(30, c.y, block);
        auto expected = before;
        for (unsigned r = 0; r < c.rowsDrawn; ++r)
            for (unsigned k = 0; k < 9; ++k) expected[(c.y + r) * 320 + 30 + k] = block->pixels()[r * 9 + k];
        EXPECT_TRUE(windowIs(expected));
    }
}

TEST_F(Blocks, PutBlockDoesNotReadTheRowsItClipsOff) {
    // A 100 x 24 block at y = 190 draws 10 rows: store only those, just before a
    // page that cannot be read.
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* area = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    auto* bytes = static_cast<std::uint8_t*>(area);
    ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
    // The header and ten rows take 1004 bytes and end exactly at the page boundary. The first
    // pixel of row 10 would lie on the protected page, so reading it stops the test with a memory
    // fault.
    auto* block = reinterpret_cast<ImageBlock*>(bytes + page - imageBlockSize(100, 10));
    block->width = 100;
    block->height = 24;
    std::memset(block->pixels(), 6, 100 * 10);
    putBlock(50, 190, block);
    // Columns 50 and 149 are the first and last of the 100-pixel width, so each of the ten visible
    // rows is checked at both ends.
    for (unsigned r = 190; r < 200; ++r) {
        EXPECT_EQ(frame[r * 320 + 50], 6);
        EXPECT_EQ(frame[r * 320 + 149], 6);
    }
    munmap(area, 2 * page);
}

TEST_F(Blocks, ZeroWidthMovesOnlyTheHeader) {
    auto storage = blockStorage(4, 4);
    ImageBlock* block = asBlock(storage);
    getBlock(10, 10, 0, 3, block);
    EXPECT_EQ(block->width, 0);
    EXPECT_EQ(block->height, 3);
    // Past the four header bytes the storage must still hold its fill value, which shows that no
    // pixel was saved.
    for (std::size_t i = 4; i < storage.size(); ++i) EXPECT_EQ(storage[i], 0xEE);
    putBlock(10, 10, block);
    EXPECT_TRUE(windowIs(before));
}

}  // namespace
