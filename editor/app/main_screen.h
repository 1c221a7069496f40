// The main screen's program-wide objects and the start-up step that creates them.
#pragma once

class Control;
class TileSet;
class WorldView;

extern TileSet* mainTileSet;
extern WorldView* mainWorldView;
// The fourteen controls in drawing and hit-test order, then a null pointer.
extern Control* mainControls[15];

// Creates the tile set panel, the world view and the twelve buttons into mainControls.
void buildMainScreen();
