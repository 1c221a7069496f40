// The main screen's program-wide objects, where its controls stand, and the
// start-up step that creates them.
#pragma once

#include <cstdint>

class CommandTarget;
class Control;
class TileSet;
class WorldView;

extern TileSet* mainTileSet;
extern WorldView* mainWorldView;
// The fourteen controls in drawing and hit-test order, then a null pointer.
extern Control* mainControls[15];

// The top-left corner of a control, in pixels.
struct ScreenPlace {
    std::uint16_t x, y;
};

// The world view fills the left of the screen (its rectangle is its own); the
// right-hand column starts at x 242, after a two-pixel black gap. Buttons are 12
// pixels high (text buttons 72 wide, arrows 12) and stand on a 13-pixel pitch.
inline constexpr ScreenPlace tileSetPanelPlace{242, 2};
inline constexpr ScreenPlace loadTilPlace{242, 122};
inline constexpr ScreenPlace loadWldPlace{242, 135};
inline constexpr ScreenPlace saveWldPlace{242, 148};
inline constexpr ScreenPlace wldInfoPlace{242, 161};
inline constexpr ScreenPlace redimPlace{242, 174};
inline constexpr ScreenPlace quitPlace{242, 187};
inline constexpr ScreenPlace previousTilePlace{242, 40};
inline constexpr ScreenPlace nextTilePlace{255, 40};
// The scroll cross, around its empty middle place at (265, 83).
inline constexpr ScreenPlace scrollUpPlace{265, 70};
inline constexpr ScreenPlace scrollDownPlace{265, 96};
inline constexpr ScreenPlace scrollLeftPlace{252, 83};
inline constexpr ScreenPlace scrollRightPlace{278, 83};

// The size of the world the editor starts with.
inline constexpr std::uint16_t startCols = 20;
inline constexpr std::uint16_t startRows = 40;

// Creates the tile set panel, the world view and the twelve buttons into
// mainControls; the Quit button sends its cmdQuit to `application`. Runs before
// the application is constructed, so it only stores that address.
void buildMainScreen(CommandTarget* application);
