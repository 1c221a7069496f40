// The tile set panel on the main screen: loading, the panel's picture, the
// tile-number box, the arrows, memory shortage and files that hold no tile set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "support/editor_session.h"

using namespace test_support;

namespace {

// Presses the panel at p and, while the button is held, checks the box's two
// lines; the box stands 100 pixels left of the panel, over the world view.
void expectNumberBox(Point p, const std::string& numbers, bool& seen) {
    platform::headless::queue(move(p) + "down left\n");
    platform::headless::queueCall([&seen, numbers] {
        EXPECT_TRUE(filled(142, 2, 100, 1, 3));
        EXPECT_TRUE(filled(143, 3, 98, 3, 11));
        EXPECT_TRUE(showsText(146, 6, "Tile:", 3, 11));
        EXPECT_TRUE(showsText(146, 14, numbers, 3, 11));
        seen = true;
    });
    platform::headless::queue("up left\n");
}

// The panel's frame of w x h at (242, 2), its outer pixels only.
::testing::AssertionResult framed(unsigned w, unsigned h) {
    for (auto r : {filled(242, 2, w, 1, 7), filled(242, 2 + h - 1, w, 1, 7),
                   filled(242, 2, 1, h, 7), filled(242 + w - 1, 2, 1, h, 7)})
        if (!r) return r;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TilePanel, BeforeAnyLoadArrowsDoNothingAndTheBoxShowsNoughts) {
    EditorSession session;
    EXPECT_TRUE(framed(20, 20));
    EXPECT_TRUE(filled(243, 3, 18, 18, 0));
    bool seen = false;
    platform::headless::queue(click(tileRight) + click(tileLeft));
    expectNumberBox({250, 10}, "  0 of   0", seen);
    session.run("");
    EXPECT_TRUE(seen);
    EXPECT_EQ(tiles().current, 0);
    // The box has put back what it covered: the grey view and the black gap.
    EXPECT_TRUE(filled(142, 2, 98, 24, 7));
    EXPECT_TRUE(filled(240, 2, 2, 24, 0));
}

struct ArrowCase {
    unsigned count;
    int lefts, rights;  // clicks on the left arrow, then on the right one
    unsigned current;
    const char* numbers;
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.count << " tiles, " << c.lefts << " left, " << c.rights << " right";
}

class TileArrows : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(TileArrows, StepAndWrapAroundAndTheBoxShowsTheNumbers) {
    const ArrowCase& c = GetParam();
    EditorSession session;
    loadTiles(16, 16, c.count);
    bool seen = false;
    platform::headless::queue(repeat(click(tileLeft), c.lefts) +
                              repeat(click(tileRight), c.rights));
    expectNumberBox({250, 10}, c.numbers, seen);
    session.run("");
    EXPECT_TRUE(seen);
    EXPECT_EQ(tiles().current, c.current);
    if (c.count > 0) {
        EXPECT_TRUE(showsTile(244, 4, c.current));
    } else {
        EXPECT_TRUE(filled(243, 3, 18, 18, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TileArrows,
                         ::testing::Values(ArrowCase{12, 0, 0, 0, "  1 of  12"},
                                           ArrowCase{5, 1, 0, 4, "  5 of   5"},
                                           ArrowCase{5, 1, 1, 0, "  1 of   5"},
                                           ArrowCase{5, 0, 4, 4, "  5 of   5"},
                                           ArrowCase{5, 0, 5, 0, "  1 of   5"},
                                           ArrowCase{0, 1, 1, 0, "  0 of   0"}));

TEST(TilePanel, ASmallerSetWipesTheOldFrame) {
    EditorSession session;
    loadTiles(32, 32, 2);
    EXPECT_TRUE(framed(36, 36));
    loadTiles(8, 8, 2);
    EXPECT_TRUE(framed(12, 12));
    EXPECT_TRUE(showsTile(244, 4, 0));
    EXPECT_TRUE(filled(254, 2, 24, 36, 0));
    EXPECT_TRUE(filled(242, 14, 12, 24, 0));
}

TEST(TilePanel, FortyPixelTilesOverlapTheArrowsAndWinThePress) {
    EditorSession session;
    loadTiles(40, 40, 3);
    EXPECT_TRUE(framed(44, 44));
    EXPECT_TRUE(showsTile(244, 4, 0));
    // Only 36 x 36 was cleared: the left arrow below the frame is as it was.
    EXPECT_TRUE(filled(243, 46, 1, 5, 7));
    EXPECT_TRUE(filled(243, 50, 10, 1, 7));
    EXPECT_TRUE(filled(242, 51, 12, 1, 8));

    bool seen = false;
    expectNumberBox({247, 43}, "  1 of   3", seen);  // inside the panel and the left arrow
    session.run("");
    EXPECT_TRUE(seen);
    EXPECT_EQ(tiles().current, 0);  // the arrow did not step
}

TEST(TilePanel, MemoryRunningOutPartWayKeepsTheTilesReadSoFar) {
    // Room for the world's 800 cells, ten 60 x 60 tiles and the number box, but
    // not for an eleventh tile.
    EditorSession session("farmem 39800\n");
    ASSERT_EQ(platform::headless::farHeapInUse(), 800u);
    const std::string path = writeTil("big.til", 60, 60, 20);
    // One key, for the one memory message: a second box would wait in vain.
    platform::headless::queue("key 13\n");
    ASSERT_EQ(tiles().load(nearText(path)), 0);
    EXPECT_EQ(platform::headless::pending(), 0u);
    EXPECT_EQ(tiles().count, 10);
    EXPECT_STREQ(tiles().fileName, path.c_str());
    world().layout();
    EXPECT_TRUE(showsTile(244, 4, 0));

    bool seen = false;
    expectNumberBox({250, 10}, "  1 of  10", seen);
    session.run("");
    EXPECT_TRUE(seen);
}

TEST(TilePanel, CountsAtMost65535TilesAndIgnoresTheHeaderText) {
    EditorSession session;
    std::vector<std::uint8_t> bytes(20 + 70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 7 + 3);
    bytes[18] = 1;
    bytes[19] = 1;
    const std::string path = writeBytes("many.til", bytes);
    ASSERT_EQ(tiles().load(nearText(path)), 0);
    EXPECT_EQ(tiles().count, 65535);
    EXPECT_EQ(tiles().tiles[65534][0], bytes[20 + 65534]);
    EXPECT_EQ(tiles().w, 5);
}

// A set in use, then a file that cannot be one: refused with a box that names
// it, and nothing of the set in use changes.
struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty with `missing`: no file at all
    bool missing;
    const char* firstLine;
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadTileFiles : public ::testing::TestWithParam<BadFile> {};

// At the next message box, checks its two lines (centred, yellow on blue), then
// acknowledges it.
void expectFileBox(const std::string& first, const std::string& name, bool& seen) {
    const unsigned boxW = 6 + 8 * unsigned(std::max(first.size(), name.size()));
    const unsigned x = (320 - boxW) / 2;
    platform::headless::queueCall([&seen, first, name, x] {
        EXPECT_TRUE(showsText(x + 3, 91, first, 14, 1));
        EXPECT_TRUE(showsText(x + 3, 100, name, 14, 1));
        seen = true;
    });
    platform::headless::queue("key 13\n");
}

TEST_P(BadTileFiles, AreRefusedNamingTheFileAndChangeNothing) {
    const BadFile& c = GetParam();
    EditorSession session;
    loadTiles(8, 8, 3);
    tiles().current = 2;
    tiles().draw();
    if (!c.missing) writeBytes(c.name, c.bytes);

    bool seen = false;
    expectFileBox(c.firstLine, c.name, seen);
    char* name = nearText(c.name);
    EXPECT_EQ(tiles().load(name), -1);
    platform::nearFree(name);  // still the caller's
    EXPECT_TRUE(seen);

    EXPECT_STREQ(tiles().fileName, "set.til");
    EXPECT_EQ(tiles().tileW, 8);
    EXPECT_EQ(tiles().tileH, 8);
    EXPECT_EQ(tiles().count, 3);
    EXPECT_EQ(tiles().current, 2);
    EXPECT_TRUE(framed(12, 12));
    EXPECT_TRUE(showsTile(244, 4, 2));
}

std::vector<std::uint8_t> header(std::uint8_t w, std::uint8_t h, std::size_t extra) {
    return tilFile(w, h, Bytes(extra, 9));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadTileFiles,
    ::testing::Values(BadFile{"empty.til", {}, false, "Not a valid TIL file "},
                      BadFile{"short.til", std::vector<std::uint8_t>(19, 16), false,
                              "Not a valid TIL file "},
                      BadFile{"nowidth.til", header(0, 16, 512), false, "Not a valid TIL file "},
                      BadFile{"noheight.til", header(16, 0, 512), false, "Not a valid TIL file "},
                      BadFile{"absent.til", {}, true, "Unable to open file "}));

// A file that shrinks after the load has taken its length: the cursor hook
// truncates it as the load hides the cursor, before the first tile is read.
struct Shrinking {
    static inline std::string path;
    static inline off_t length = -1;
    static void hook() {
        if (length >= 0 && cursorVisible == 0) {
            EXPECT_EQ(::truncate(path.c_str(), length), 0);
            length = -1;
        }
        cursorHook();
    }
    Shrinking(const std::string& file, off_t to) {
        path = file;
        length = to;
        setCursorHook(hook);
    }
    ~Shrinking() {
        length = -1;
        setCursorHook(cursorHook);
    }
};

struct ShrinkCase {
    const char* name;
    std::uint8_t w, h;
    unsigned count;
    off_t length;  // what is left of the file once the load has begun
};

void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.name; }

class ShrinkingTileFiles : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkingTileFiles, FailTheLoadNamingTheFileAndChangeNothing) {
    const ShrinkCase& c = GetParam();
    EditorSession session;
    loadTiles(8, 8, 3);
    tiles().current = 2;
    tiles().draw();
    const std::size_t farBefore = platform::headless::farHeapInUse();
    writeTil(c.name, c.w, c.h, c.count);

    bool seen = false;
    expectFileBox("Unable to open file ", c.name, seen);
    char* name = nearText(c.name);
    {
        Shrinking shrinking(c.name, c.length);
        EXPECT_EQ(tiles().load(name), -1);
    }
    platform::nearFree(name);  // still the caller's
    EXPECT_TRUE(seen);
    EXPECT_EQ(platform::headless::pending(), 0u);

    EXPECT_STREQ(tiles().fileName, "set.til");
    EXPECT_EQ(tiles().tileW, 8);
    EXPECT_EQ(tiles().tileH, 8);
    EXPECT_EQ(tiles().count, 3);
    EXPECT_EQ(tiles().current, 2);
    EXPECT_EQ(platform::headless::farHeapInUse(), farBefore);  // no new tile kept
    EXPECT_TRUE(framed(12, 12));
    EXPECT_TRUE(showsTile(244, 4, 2));
}

// Lengths around the tiles and around the blocks the file is read in.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkingTileFiles,
    ::testing::Values(ShrinkCase{"toheader.til", 16, 16, 5, 20},
                      ShrinkCase{"midtile.til", 16, 16, 5, 20 + 2 * 256 + 100},
                      ShrinkCase{"lasttile.til", 16, 16, 5, 20 + 4 * 256},
                      ShrinkCase{"oneshort.til", 16, 16, 5, 20 + 5 * 256 - 1},
                      ShrinkCase{"largetiles.til", 200, 200, 3, 20 + 2 * 40000 + 39999},
                      ShrinkCase{"secondblock.til", 1, 1, 65535, 20 + 40000},
                      ShrinkCase{"lastbyte.til", 1, 1, 65535, 20 + 65534}));

// A set in use, a new file whose tiles need the memory the old ones hold, and
// the file ending early after the old set has had to go: the new tiles read in
// whole stay, as after a shortage, and the box names the file.
TEST(TilePanel, AFileThatEndsEarlyAfterTheOldSetWentKeepsTheWholeTilesRead) {
    EditorSession session;
    loadTiles(16, 16, 60);
    // Room beside the old set for 3 new tiles; once it has gone, for the six
    // tiles the file still holds and the box.
    platform::setFarHeapLimit(platform::headless::farHeapInUse() + 3 * 256 + 100);
    const std::string path = writeTil("next.til", 16, 16, 20);

    bool seen = false;
    expectFileBox("Unable to open file ", path, seen);
    {
        Shrinking shrinking(path, 20 + 6 * 256 + 17);
        ASSERT_EQ(tiles().load(nearText(path)), 0);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(platform::headless::pending(), 0u);
    EXPECT_STREQ(tiles().fileName, path.c_str());
    EXPECT_EQ(tiles().count, 6);
    for (unsigned k = 0; k < 6; ++k) EXPECT_EQ(tiles().tiles[k][255], tilePixel(k, 15, 15)) << k;
    EXPECT_TRUE(showsTile(244, 4, 0));
}

// A header of 255 x 255 tiles over a sparse file of 4 GiB claims 65 535 tiles,
// 4.2 GB: the far heap's default limit stops it with the memory message, and the
// set keeps the tiles that fitted.
TEST(TilePanel, AFileClaimingGigabytesOfTilesStopsAtTheFarHeapsLimit) {
    EditorSession session;
    const std::string path = writeBytes("huge.til", header(255, 255, 0));
    ASSERT_EQ(::truncate(path.c_str(), off_t(4) << 30), 0);
    const std::size_t fit = (platform::defaultFarHeapLimit - platform::headless::farHeapInUse()) / 65025;
    platform::headless::queue("key 13\n");  // the memory message, if its box fits
    ASSERT_EQ(tiles().load(nearText(path)), 0);
    EXPECT_EQ(tiles().count, fit);
    EXPECT_LT(platform::headless::farHeapInUse(), platform::defaultFarHeapLimit);
}

TEST(TilePanel, AHeaderOnlyFileLoadsAnEmptySet) {
    EditorSession session;
    const std::string path = writeBytes("header.til", header(24, 10, 0));
    ASSERT_EQ(tiles().load(nearText(path)), 0);
    EXPECT_EQ(tiles().count, 0);
    EXPECT_TRUE(framed(28, 14));
    EXPECT_TRUE(filled(243, 3, 26, 12, 0));
    bool seen = false;
    platform::headless::queue(click(tileRight));
    expectNumberBox({250, 10}, "  0 of   0", seen);
    session.run("");
    EXPECT_TRUE(seen);
    EXPECT_EQ(tiles().current, 0);
}

TEST(TilePanel, DrawTileFollowsTheWindowsAddressRuleAndGreysMissingTiles) {
    EditorSession session;
    loadTiles(16, 16, 256);
    showCursor(0);
    // Offset 250 + 320 x 204 = 65 530: row 0 runs past the window's end and goes
    // on at its start; row 1 starts at offset 314.
    ASSERT_EQ(tiles().drawTile(250, 204, 5), 0);
    const std::uint8_t* window = platform::frameBuffer();
    for (unsigned c = 0; c < 16; ++c) {
        EXPECT_EQ(window[(65530 + c) % 65536], tilePixel(5, 0, c)) << c;
        EXPECT_EQ(window[(65530 + 320 + c) % 65536], tilePixel(5, 1, c)) << c;
    }
    EXPECT_EQ(tiles().drawTile(16, 16, 300), 0);
    EXPECT_TRUE(filled(16, 16, 16, 16, 7));
    showCursor(1);
}

// The square tiles that a redraw copies without a loop: one whose last row ends
// on the window's last byte is copied in place, one a byte further on has that
// row go on at the window's start, like any other drawing.
TEST(TilePanel, SquareTilesFollowTheAddressRuleUpToAndPastTheWindowsEnd) {
    EditorSession session;
    for (std::uint8_t size : {8, 16, 32}) {
        const std::string path = writeTil("square.til", size, size, 2);
        ASSERT_EQ(tiles().load(nearText(path)), 0);
        showCursor(0);
        const unsigned lastStart = 65536 - ((size - 1) * 320u + size);
        for (unsigned offset : {lastStart - 1, lastStart, lastStart + 1, lastStart + 7}) {
            std::uint8_t* window = platform::frameBuffer();
            std::memset(window, 0, platform::windowSize);
            ASSERT_EQ(tiles().drawTile(std::uint16_t(offset % 320), std::uint16_t(offset / 320), 1), 0);
            unsigned written = 0;
            for (unsigned r = 0; r < size; ++r)
                for (unsigned c = 0; c < size; ++c) {
                    const unsigned at = (offset + r * 320 + c) % 65536;
                    EXPECT_EQ(window[at], tilePixel(1, r, c))
                        << int(size) << " at " << offset << ": row " << r << ", column " << c;
                    written += window[at] != 0;
                }
            std::size_t nonZero = 0;
            for (std::size_t i = 0; i < platform::windowSize; ++i) nonZero += window[i] != 0;
            EXPECT_EQ(nonZero, written) << int(size) << " at " << offset << ": bytes written beside";
        }
        showCursor(1);
    }
}

// Tile rows are copied in wide pieces that overlap at the row's end: every width
// around the piece sizes must come out whole, with nothing written beside it.
TEST(TilePanel, DrawTileCopiesRowsOfEveryWidthExactly) {
    EditorSession session;
    showCursor(0);
    for (std::uint8_t w : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 200}) {
        const std::string path = writeTil("width.til", w, 3, 2);
        ASSERT_EQ(tiles().load(nearText(path)), 0);
        showCursor(0);
        drawColour = 0;
        fillRect(0, 100, 240, 5);
        ASSERT_EQ(tiles().drawTile(10, 101, 1), 0);
        EXPECT_TRUE(showsTile(10, 101, 1)) << "width " << int(w);
        EXPECT_TRUE(filled(0, 100, 240, 1, 0)) << "width " << int(w);
        EXPECT_TRUE(filled(0, 104, 240, 1, 0)) << "width " << int(w);
        EXPECT_TRUE(filled(0, 101, 10, 3, 0)) << "width " << int(w);
        EXPECT_TRUE(filled(10u + w, 101, 230u - w, 3, 0)) << "width " << int(w);
    }
    showCursor(1);
}

// A set of another tile size loaded while the highlight stands in the view: the
// outline goes with the size it was drawn with, so nothing is left XORed beside
// the view's area, which the layout clears afterwards.
TEST(TilePanel, ANewTileSizeLeavesNoOutlineBesideTheView) {
    EditorSession session;
    const std::string path = writeTil("wide.til", 40, 40, 2);
    std::vector<std::uint8_t> before, after;
    auto column = [] {
        std::vector<std::uint8_t> pixels;
        for (unsigned y = 46; y < 200; ++y)
            for (unsigned x = 240; x < 320; ++x) pixels.push_back(platform::headless::pixel(x, y));
        return pixels;
    };
    platform::headless::queue(move({10, 150}));
    platform::headless::queueCall([&] { before = column(); });
    // The pointer enters the view's last 16-pixel column while the name is typed.
    platform::headless::queue(click(loadTilButton) + move({230, 100}) + "type " + path +
                              "\nenter\n" + move({10, 150}));
    platform::headless::queueCall([&] { after = column(); });
    session.run("");
    EXPECT_EQ(tiles().tileW, 40);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}
