// The world file tests' fixture: the editor session of tests/support, whose
// scratch folder is the current directory and holds tiles.til (4 tiles of
// 16 x 16) before the test starts the editor, with what these tests look at
// between the steps. Every test runs in a fresh process.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/editor_session.h"

using test_support::Bytes;
using test_support::readBytes;
using test_support::tilePixel;
using test_support::tilFile;
using test_support::wldFile;
using test_support::writeBytes;

class WorldFiles : public ::testing::Test, public test_support::EditorSession {
protected:
    WorldFiles() : EditorSession(Later{}) {}
    void SetUp() override;

    // Loads tiles.til and paints cell 0 with tile 0 and cell 22 (column 2, row 1)
    // with tile 1: the world is modified.
    void loadAndPaint();

    // Whether a box centred on the screen with `lines` lines of text is up: its
    // white title bar crosses the screen's middle column.
    static bool centredBoxUp(unsigned lines);
};

// The world and tile set as they stand, for checking that a command changed nothing.
struct EditorState {
    std::uint16_t cols, rows, origin;
    std::uint8_t modified;
    Bytes cells;
    std::string tileSetName;  // "(none)" without a set
    std::uint8_t tileW, tileH;
    std::uint16_t tileCount;
    Bytes screen;  // the world view's area and the tile panel, row by row

    static EditorState now();
    bool operator==(const EditorState&) const = default;
};
