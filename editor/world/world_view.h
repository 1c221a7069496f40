// The world: a grid of cells holding tile numbers, shown in the view at the top
// left of the screen and painted with the mouse, with its file and size commands.
#pragma once

#include <cstdint>

#include "controls/control.h"
#include "formats/wld_file.h"

class TileSet;

using wld::emptyCell;

// The commands a world view takes.
inline constexpr std::int16_t cmdScrollRight = 1;
inline constexpr std::int16_t cmdScrollLeft = 2;
inline constexpr std::int16_t cmdScrollUp = 3;
inline constexpr std::int16_t cmdScrollDown = 4;
inline constexpr std::int16_t cmdLoadWorld = 5;
inline constexpr std::int16_t cmdLoadTileSet = 6;
inline constexpr std::int16_t cmdSaveWorld = 7;
inline constexpr std::int16_t cmdResize = 8;
inline constexpr std::int16_t cmdInfo = 9;

class WorldView : public Control, public CommandTarget {
public:
    WorldView(TileSet* tileSet, std::uint16_t cols, std::uint16_t rows);
    // Offers to save a modified world, unless a quit has offered it already,
    // then releases the cells.
    ~WorldView() override;
    void draw() override;
    // Paints the highlighted cell.
    void click() override;
    // Clears the whole 240 x 200 area, fits the view to whole tiles and draws it.
    virtual void layout();
    std::int16_t command(std::int16_t code) override;

    // One cell right, left, up or down (cmdScroll...), then redraw.
    void scroll(std::int16_t code);
    std::int16_t save(std::int16_t ask);
    // The save question before a command would lose a modified world: 0 when
    // the command may go on (nothing to save, saved, or answered "N"), -1 when
    // it must be given up because the save failed or got no name.
    std::int16_t offerSave();
    std::int16_t loadWorld();
    std::int16_t loadTileSet();
    void resize(std::uint16_t newCols, std::uint16_t newRows);
    void info();

    std::uint8_t* cells;  // far, owned: cols * rows bytes, row by row
    std::uint16_t cols;
    std::uint16_t rows;
    std::int16_t cursorX = 0;
    std::int16_t cursorY = 0;
    std::uint16_t origin = 0;
    std::uint8_t modified = 0;
    // Set by a quit once the user has answered its save question, so that the
    // question is not asked a second time at shutdown.
    std::uint8_t saveOffered = 0;
    TileSet* tileSet;  // not owned
};
