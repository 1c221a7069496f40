/*
 * Holds the main screen's shared pointers, null until buildMainScreen fills them.
 */
#include "app/main_screen.h"

TileSet* mainTileSet = nullptr;
WorldView* mainWorldView = nullptr;
Control* mainControls[15] = {};
