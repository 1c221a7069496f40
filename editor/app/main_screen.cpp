/*
 * Creates the main screen's controls on the heap and ties each button to the object that carries
 * out its command. The world view and the tile set are controls and command targets at once, so
 * they stand in the same list as the buttons that drive them. ControlList later finds the end of
 * that list by its null pointer and deletes the controls.
 */
#include "app/main_screen.h"

#include "app/application.h"
#include "controls/button.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

// An arrow's code follows from its glyph; the targets take those codes as theirs.
static_assert(arrowRightCode == cmdScrollRight && arrowLeftCode == cmdScrollLeft &&
              arrowUpCode == cmdScrollUp && arrowDownCode == cmdScrollDown);
// Code 1 scrolls the world or picks the next tile, depending only on the arrow button's target.
static_assert(arrowRightCode == cmdNextTile && arrowLeftCode == cmdPreviousTile);

void buildMainScreen(CommandTarget* application) {
    // The tile set comes first because the world view is constructed with its pointer.
    mainTileSet = new TileSet(tileSetPanelPlace.x, tileSetPanelPlace.y);
    mainWorldView = new WorldView(mainTileSet, startCols, startRows);
    CommandTarget* world = mainWorldView;
    CommandTarget* tiles = mainTileSet;

    // Two panels, twelve buttons and the closing null fill all 15 slots.
    Control** item = mainControls;
    *item++ = mainWorldView;
    *item++ = mainTileSet;
    *item++ = new TextButton(loadTilPlace.x, loadTilPlace.y, "Load TIL", cmdLoadTileSet, world);
    *item++ = new TextButton(loadWldPlace.x, loadWldPlace.y, "Load WLD", cmdLoadWorld, world);
    *item++ = new TextButton(saveWldPlace.x, saveWldPlace.y, "Save WLD", cmdSaveWorld, world);
    *item++ = new TextButton(wldInfoPlace.x, wldInfoPlace.y, "WLD Info", cmdInfo, world);
    *item++ = new TextButton(redimPlace.x, redimPlace.y, "Redim   ", cmdResize, world);
    *item++ = new TextButton(quitPlace.x, quitPlace.y, "Quit    ", cmdQuit, application);
    *item++ = new ArrowButton(previousTilePlace.x, previousTilePlace.y, tiles, glyphLeft);
    *item++ = new ArrowButton(nextTilePlace.x, nextTilePlace.y, tiles, glyphRight);
    *item++ = new ArrowButton(scrollUpPlace.x, scrollUpPlace.y, world, glyphUp);
    *item++ = new ArrowButton(scrollDownPlace.x, scrollDownPlace.y, world, glyphDown);
    *item++ = new ArrowButton(scrollLeftPlace.x, scrollLeftPlace.y, world, glyphLeft);
    *item++ = new ArrowButton(scrollRightPlace.x, scrollRightPlace.y, world, glyphRight);
    *item = nullptr;
}
