#include "app/main_screen.h"

#include "controls/button.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

void buildMainScreen(CommandTarget* application) {
    mainTileSet = new TileSet(242, 2);
    mainWorldView = new WorldView(mainTileSet, 20, 40);
    CommandTarget* world = mainWorldView;
    CommandTarget* tiles = mainTileSet;

    Control** item = mainControls;
    *item++ = mainWorldView;
    *item++ = mainTileSet;
    *item++ = new TextButton(242, 122, "Load TIL", 6, world);
    *item++ = new TextButton(242, 135, "Load WLD", 5, world);
    *item++ = new TextButton(242, 148, "Save WLD", 7, world);
    *item++ = new TextButton(242, 161, "WLD Info", 9, world);
    *item++ = new TextButton(242, 174, "Redim   ", 8, world);
    *item++ = new TextButton(242, 187, "Quit    ", -1, application);
    *item++ = new ArrowButton(242, 40, tiles, 27);
    *item++ = new ArrowButton(255, 40, tiles, 26);
    *item++ = new ArrowButton(265, 70, world, 24);
    *item++ = new ArrowButton(265, 96, world, 25);
    *item++ = new ArrowButton(252, 83, world, 27);
    *item++ = new ArrowButton(278, 83, world, 26);
    *item = nullptr;
}
