// The world view on the main screen: painting, erasing and dragging with the
// mouse, the view's size for several tile sizes, and scrolling to the edges.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

#include "support/editor_session.h"

using namespace test_support;

namespace {

// Gives the world a new size in a block of its own and fills its cells with
// `value(index)`, then lays the view out again.
template <typename Value>
void setWorld(unsigned cols, unsigned rows, Value value) {
    WorldView& v = world();
    // Both row-major indexing and the drawing rely on this block matching cols and rows, so the
    // block is resized first and the sizes change only once there is memory for them.
    v.cells = static_cast<std::uint8_t*>(platform::farRealloc(v.cells, cols * rows));
    ASSERT_NE(v.cells, nullptr);
    v.cols = std::uint16_t(cols);
    v.rows = std::uint16_t(rows);
    // An origin left from scrolling an earlier, larger world could lie beyond the new cells.
    v.origin = 0;
    for (unsigned i = 0; i < cols * rows; ++i) v.cells[i] = std::uint8_t(value(i));
    // This comes last because it works from the sizes, origin and cells set above. It also paints:
    // WorldDrawing checks the screen straight after setWorld, without running the session.
    v.layout();
}

// Cells lie row after row, so in the starting world of 20 columns cell (2, 1) is byte 1 * 20 + 2 =
// 22. Nothing checks the range; c and r must lie inside the world.
std::uint8_t cell(unsigned c, unsigned r) { return world().cells[r * world().cols + c]; }

}  // namespace

TEST(Painting, WithoutATileSetShowsTheBoxAndChangesNothing) {
    EditorSession session;
    bool seen = false;
    platform::headless::queue(move({50, 50}) + "down left\n");
    // Queued after the press and ahead of the release passed to run, so it looks at the screen
    // while the box is up. The flag proves that it ran: without it, a call that was skipped would
    // skip its expectation silently too.
    platform::headless::queueCall([&] {
        EXPECT_TRUE(showsText(13, 30, "Tile set not loaded!", 14, 1));
        seen = true;
    });
    // The press that closes the box is waited out and paints nothing.
    session.run("up left\ndown left\nup left\n");
    EXPECT_TRUE(seen);
    EXPECT_EQ(world().modified, 0);
    EXPECT_EQ(cell(3, 3), emptyCell);
    EXPECT_TRUE(filled(0, 0, 240, 192, 7));
}

TEST(Painting, LeftPaintsDraggingPaintsATrailOtherButtonsErase) {
    EditorSession session;
    loadTiles(16, 16, 20);
    // Each click moves one tile on from tile 0.
    std::string script = repeat(click(tileRight), 3);               // current tile 3
    script += click({37, 20});                                        // cell (2, 1)
    // Pressed in cell (0, 2), the drag crosses one column a move: x = 20, 40, 60 and 70 divided by
    // 16 give columns 1, 2, 3 and 4. Column 5 is not reached and must stay empty.
    script += "move 5 40\ndown left\nmove 20 41\nmove 40 42\nmove 60 43\nmove 70 44\nup left\n";
    script += click({100, 100}) + click({100, 100}, "right");        // cell (6, 6) painted, erased
    script += click({20, 40}, "middle");                              // cell (1, 2)
    script += "move 40 40\ndown left\ndown right\n";  // cell (2, 2), both buttons
    platform::headless::queue(script);
    bool bothErased = false;
    // Looks while both buttons are still down, as their releases come only with run. The trail had
    // painted this cell, so finding it empty shows that the right button wins over a held left
    // one.
    platform::headless::queueCall([&] { bothErased = cell(2, 2) == emptyCell; });
    // The world is modified by now, so quitting asks about saving; the second script answers no.
    session.run("up left\nup right\n", "type n\n");
    EXPECT_TRUE(bothErased);

    EXPECT_EQ(cell(2, 1), 3);
    EXPECT_EQ(cell(0, 2), 3);
    EXPECT_EQ(cell(1, 2), emptyCell);
    EXPECT_EQ(cell(2, 2), emptyCell);
    EXPECT_EQ(cell(3, 2), 3);
    EXPECT_EQ(cell(4, 2), 3);
    EXPECT_EQ(cell(5, 2), emptyCell);
    EXPECT_EQ(cell(6, 6), emptyCell);
    EXPECT_EQ(world().modified, 1);
    EXPECT_TRUE(showsTile(32, 16, 3));
    EXPECT_TRUE(showsTile(0, 32, 3));
    EXPECT_TRUE(showsTile(64, 32, 3));
    // Cells 1 and 2 of row 2, erased by the middle button and by both buttons together, are grey
    // again on the screen too.
    EXPECT_TRUE(filled(16, 32, 32, 16, 7));
    EXPECT_TRUE(filled(96, 96, 16, 16, 7));
}

TEST(Painting, StoresTheLowByteOfTheCurrentTile) {
    EditorSession session;
    loadTiles(16, 16, 400);
    // Set from within the queue, so that each click paints with the tile chosen just before it.
    platform::headless::queueCall([] { tiles().current = 300; });
    platform::headless::queue(click({8, 8}));
    platform::headless::queueCall([] { tiles().current = 255; });
    platform::headless::queue(click({24, 8}));
    session.run("", "type n\n");
    // A cell is one byte: 300 - 256 = 44. Tile 255 fits but equals emptyCell, so painting it below
    // leaves the cell grey although the set has such a tile.
    EXPECT_EQ(cell(0, 0), 44);
    EXPECT_TRUE(showsTile(0, 0, 44));
    EXPECT_EQ(cell(1, 0), emptyCell);
    EXPECT_TRUE(filled(16, 0, 16, 16, 7));
}

TEST(WorldDrawing, CellsWithoutATileAreGreyAndKeepTheirValue) {
    EditorSession session;
    // Square tiles of the sizes a redraw copies whole rows of, and tiles that are not.
    const std::pair<std::uint8_t, std::uint8_t> sizes[] = {{16, 16}, {8, 8}, {16, 8}};
    for (const auto& [w, h] : sizes) {
        // A set of 256 has a tile for each byte value, yet 255 still means empty. A set of 100
        // ends at tile 99, so both 100 and 200 are without a tile.
        for (unsigned count : {256u, 100u}) {
            loadTiles(w, h, count);
            // 200, an empty cell, 100 (the first number past the smaller set), then 7s.
            setWorld(40, 40, [](unsigned i) { return i == 0 ? 200 : i == 1 ? 255 : i == 2 ? 100 : 7; });
            const std::string what = std::to_string(w) + "x" + std::to_string(h) + " tiles, a set of " +
                                     std::to_string(count);
            if (count > 200) {
                EXPECT_TRUE(showsTile(0, 0, 200)) << what;
                EXPECT_TRUE(showsTile(2 * w, 0, 100)) << what;
            } else {
                EXPECT_TRUE(filled(0, 0, w, h, 7)) << what;
                EXPECT_TRUE(filled(2 * w, 0, w, h, 7)) << what;
            }
            EXPECT_TRUE(filled(w, 0, w, h, 7)) << "an empty cell, " << what;
            EXPECT_TRUE(showsTile(3 * w, 0, 7)) << what;
            // The first cell of the second row is index 40, a 7: a redraw that stepped by the
            // view's width instead of the world's would still have to land here.
            EXPECT_TRUE(showsTile(0, h, 7)) << what;
            EXPECT_EQ(cell(0, 0), 200);
        }
    }
}

struct ViewCase {
    // One byte is enough for 241 and 201, the sizes too large for the view.
    std::uint8_t tileW, tileH;
    unsigned cols, rows;
    unsigned w, h;
};

// The sizes are cast because a stream would print a uint8_t as a character.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << int(c.tileW) << "x" << int(c.tileH) << " tiles, " << c.cols << "x" << c.rows << " world";
}

class ViewSizes : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewSizes, FitWholeTilesAndLeaveTheRestBlack) {
    const ViewCase& c = GetParam();
    EditorSession session;
    loadTiles(c.tileW, c.tileH, 255);
    // The values run from 0 to 254 and so avoid the empty cell 255; each has its tile in the set
    // of 255.
    setWorld(c.cols, c.rows, [](unsigned i) { return i % 255; });
    // The width is the smaller of the columns that fit in 240 pixels and those of the world, times
    // the tile width. For 7-pixel tiles, 240 / 7 = 34 columns give 238, but a world of 20 columns
    // gives 140. The height follows in the same way from 200 pixels.
    EXPECT_EQ(world().w, c.w);
    EXPECT_EQ(world().h, c.h);
    EXPECT_TRUE(viewInvariantsHold());

    // Presses beyond the view, and on it when it shows nothing, paint nothing.
    // (Tall tiles stretch the panel over the Quit button: the window is closed.)
    platform::headless::queue(click({239, 199}) + click({c.w, 10}) + click({10, c.h}) +
                              move(emptyColumn) + "close\n");
    session.app().run();
    EXPECT_EQ(world().modified, 0);
    EXPECT_TRUE(filled(c.w, 0, 240 - c.w, 200, 0));
    EXPECT_TRUE(filled(0, c.h, 240, 200 - c.h, 0));
    // With no whole tile in view, the unsigned subtraction below would wrap round to a huge
    // number.
    if (c.w > 0 && c.h > 0) {
        const unsigned lastCol = c.w / c.tileW - 1, lastRow = c.h / c.tileH - 1;
        EXPECT_TRUE(showsTile(0, 0, 0));
        EXPECT_TRUE(showsTile(lastCol * c.tileW, lastRow * c.tileH,
                              (lastRow * c.cols + lastCol) % 255));
    }
}

// The last two cases have a tile one pixel too large for the 240 x 200 area, in width or in
// height, so that side of the view is 0 while the other keeps its size.
INSTANTIATE_TEST_SUITE_P(Cases, ViewSizes,
                         ::testing::Values(ViewCase{16, 16, 20, 40, 240, 192},
                                           ViewCase{24, 24, 20, 40, 240, 192},
                                           ViewCase{7, 7, 40, 40, 238, 196},
                                           ViewCase{7, 7, 20, 40, 140, 196},
                                           ViewCase{16, 16, 5, 5, 80, 80},
                                           ViewCase{241, 16, 20, 40, 0, 192},
                                           ViewCase{16, 201, 20, 40, 240, 0}));

TEST(Scrolling, StopsAtEveryEdgeAndAlwaysRedraws) {
    EditorSession session;
    loadTiles(16, 16, 255);
    setWorld(20, 40, [](unsigned i) { return i % 255; });
    auto step = [](Point arrow, int times) {
        for (int i = 0; i < times; ++i) {
            platform::headless::queue(click(arrow));
            // Checked after each click, so a bad origin is caught at the step that made it.
            platform::headless::queueCall([] { EXPECT_TRUE(viewInvariantsHold()); });
        }
    };
    unsigned atEdge = 0;
    // The view shows 15 of 20 columns and 12 of 40 rows, so the origin can move 5 right and 28
    // down. Two clicks more each way press against the edge.
    step(scrollRight, 7);
    step(scrollDown, 30);
    platform::headless::queueCall([&] {
        atEdge = world().origin;
        EXPECT_TRUE(showsTile(0, 0, atEdge % 255));
        // The last visible cell is 11 rows and 14 columns past the origin: 565 + 220 + 14 = 799,
        // which is tile 34.
        EXPECT_TRUE(showsTile(224, 176, (atEdge + 11 * 20 + 14) % 255));
    });
    // One click more than the 5 columns and 28 rows to go back, so the origin would wrap below 0
    // if the edge did not hold it.
    step(scrollLeft, 6);
    step(scrollUp, 29);
    // Left and up at the edges leave the origin, but still redraw.
    platform::headless::queueCall([] { platform::frameBuffer()[100 * 320 + 100] = 0; });
    step(scrollLeft, 1);
    // The pixel blackened before the click has its colour back only if the view was drawn again.
    platform::headless::queueCall([] { EXPECT_NE(platform::headless::pixel(100, 100), 0); });
    step(scrollUp, 1);
    session.run("");
    EXPECT_EQ(atEdge, 28u * 20 + 5);
    EXPECT_EQ(world().origin, 0);
    EXPECT_TRUE(showsTile(0, 0, 0));
}

TEST(Scrolling, AViewThatShowsNoCellDoesNotMove) {
    EditorSession session;
    loadTiles(241, 16, 3);
    // More clicks than the world has columns. The view has height but no width, and that alone
    // must stop the scrolling down as well.
    session.run(repeat(click(scrollRight), 25) + repeat(click(scrollDown), 3));
    EXPECT_EQ(world().origin, 0);
    EXPECT_TRUE(viewInvariantsHold());
}
