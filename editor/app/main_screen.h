// The main screen's program-wide objects and the start-up step that creates them.
#pragma once

class CommandTarget;
class Control;
class TileSet;
class WorldView;

extern TileSet* mainTileSet;
extern WorldView* mainWorldView;
// The fourteen controls in drawing and hit-test order, then a null pointer.
extern Control* mainControls[15];

// Creates the tile set panel, the world view and the twelve buttons into
// mainControls; the Quit button sends its -1 to `application`. Runs before the
// application is constructed, so it only stores that address.
void buildMainScreen(CommandTarget* application);
