// The world cell highlight: the outline of the cell under the pointer, moved only
// when the cell changes, removed when the pointer leaves the view or the cursor
// is hidden, and recorded in the world view.
#include "mouse/highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_screen.h"
#include "mouse/arrow_picture.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "support/screen.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

using test_support::samePicture;
using test_support::withArrow;

namespace {

using Picture = std::vector<std::uint8_t>;

// `p` with the outline of the w x h cell at (x, y) XORed with 15.
Picture withOutline(Picture p, unsigned x, unsigned y, unsigned w, unsigned h) {
    for (unsigned c = 0; c < w; ++c) {
        p[x + c + 320 * y] ^= 15;
        p[x + c + 320 * (y + h - 1)] ^= 15;
    }
    for (unsigned r = 1; r + 1 < h; ++r) {
        p[x + 320 * (y + r)] ^= 15;
        p[x + w - 1 + 320 * (y + r)] ^= 15;
    }
    return p;
}

class Highlight : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::startScreen();
        highlightShown = 0;  // as at program start, also when the tests share a process
        tiles = new TileSet(248, 8);
        view = new WorldView(tiles, 64, 64);
        view->w = 160;  // as the layout leaves it for ten 16-pixel columns
        view->h = 96;
        mainTileSet = tiles;
        mainWorldView = view;
        setCursorHook(cursorHook);
        before = test_support::window();
    }
    void TearDown() override {
        showCursor(0);
        mainWorldView = nullptr;
        mainTileSet = nullptr;
        delete view;
        delete tiles;
    }
    static void moveTo(unsigned px, unsigned py) {
        test_support::deliver("move " + std::to_string(px) + " " + std::to_string(py));
    }
    void expectCell(int cx, int cy) const {
        EXPECT_EQ(view->cursorX, cx);
        EXPECT_EQ(view->cursorY, cy);
        EXPECT_EQ(highlightShown, cx >= 0 ? 1 : 0);
    }
    TileSet* tiles = nullptr;
    WorldView* view = nullptr;
    Picture before;
};

TEST_F(Highlight, MovesOnlyWhenThePointerCrossesIntoAnotherCell) {
    moveTo(37, 20);
    showCursor(1);
    expectCell(32, 16);
    const Picture framed = withOutline(before, 32, 16, 16, 16);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(framed, 37, 20)));

    moveTo(47, 31);  // same cell, far corner
    expectCell(32, 16);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(framed, 47, 31)));

    moveTo(48, 31);  // the next cell to the right
    expectCell(48, 16);
    EXPECT_TRUE(samePicture(test_support::window(),
                            withArrow(withOutline(before, 48, 16, 16, 16), 48, 31)));
}

TEST_F(Highlight, LeavesWithThePointerAndComesBack) {
    moveTo(159, 95);  // the view's last pixel
    showCursor(1);
    expectCell(144, 80);
    moveTo(160, 95);  // x = w
    expectCell(-1, -1);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(before, 160, 95)));
    moveTo(200, 150);  // outside with nothing shown: cursorX/Y stay as they are
    expectCell(-1, -1);
    moveTo(10, 95);
    expectCell(0, 80);
    moveTo(10, 96);  // y = h
    expectCell(-1, -1);
    EXPECT_TRUE(samePicture(test_support::window(), withArrow(before, 10, 96)));
}

TEST_F(Highlight, HidingTheCursorRemovesTheOutlineButKeepsTheCell) {
    moveTo(70, 40);
    showCursor(1);
    showCursor(0);
    EXPECT_TRUE(samePicture(test_support::window(), before));
    EXPECT_EQ(highlightShown, 0);
    EXPECT_EQ(view->cursorX, 64);
    EXPECT_EQ(view->cursorY, 32);
    moveTo(90, 40);  // hidden: nothing drawn, nothing recorded
    EXPECT_TRUE(samePicture(test_support::window(), before));
    EXPECT_EQ(view->cursorX, 64);
    showCursor(1);
    expectCell(80, 32);
    EXPECT_TRUE(samePicture(test_support::window(),
                            withArrow(withOutline(before, 80, 32, 16, 16), 90, 40)));
}

TEST_F(Highlight, CellsFollowTheTileSize) {
    tiles->tileW = 7;
    tiles->tileH = 5;
    moveTo(37, 20);
    showCursor(1);
    expectCell(35, 20);
    EXPECT_TRUE(
        samePicture(test_support::window(), withArrow(withOutline(before, 35, 20, 7, 5), 37, 20)));
    showCursor(0);
    EXPECT_TRUE(samePicture(test_support::window(), before));
}

TEST_F(Highlight, ResetAtExitLeavesTheOutlineAndTheClearedObjectsAreNotRead) {
    moveTo(20, 20);
    showCursor(1);
    // The shutdown order: the objects go, the pointers are cleared, the driver is reset.
    mainWorldView = nullptr;
    mainTileSet = nullptr;
    mouseReset();
    EXPECT_EQ(highlightShown, 1);
    EXPECT_TRUE(samePicture(test_support::window(), withOutline(before, 16, 16, 16, 16)));
}

}  // namespace
