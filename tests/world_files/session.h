// The whole editor on the headless machine, driven as a user drives it: the main
// screen's buttons are clicked, names typed into the boxes, and the program's
// state and files looked at between the steps. Every test runs in a fresh
// process and a fresh folder of its own, which is the current directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/main_screen.h"
#include "support/main_screen_points.h"
#include "support/scratch_dir.h"

using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const std::string& path);
void writeBytes(const std::string& path, const Bytes& bytes);
// A TIL file of `count` tiles of w x h pixels; tile k is filled with colour 32 + k
// (never white, so that a box's white title bar stands out).
Bytes tilFile(std::uint8_t w, std::uint8_t h, unsigned count);
// A WLD file as the editor writes it.
Bytes wldFile(const std::string& tileSetName, std::uint16_t cols, std::uint16_t rows,
              const Bytes& cells);

class EditorSession : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots the machine (after `settings`, e.g. "farmem N"), answers the banner
    // and builds the main screen and the application. Events queued afterwards
    // run once run() is called.
    void start(const std::string& settings = "");
    // Queues script lines (one command each).
    void act(const std::string& lines);
    void click(Point p) { act(::click(p)); }
    // Types `text` into a box and presses Enter.
    void enter(const std::string& text) { act("type " + text + "\nenter"); }
    void key(char c) { act("key " + std::to_string(unsigned(static_cast<unsigned char>(c)))); }
    void call(std::function<void()> check);
    // Clicks Quit, makes the check `whenAsked` (if given), types `answers` into
    // the boxes the quit opens (the save question of a modified world and what
    // follows it), and runs the editor until its main loop ends. The
    // application is still alive afterwards; finish() destroys it, with
    // `answers` typed into whatever boxes the shutdown opens.
    void run(const std::string& answers = "", std::function<void()> whenAsked = {});
    void finish(const std::string& answers = "");

    // Loads tiles.til (4 tiles of 16 x 16) and paints cell 0 with tile 0 and
    // cell 22 (column 2, row 1) with tile 1: the world is modified.
    void loadAndPaint();

    // Whether a box centred on the screen with `lines` lines of text is up: its
    // white title bar crosses the screen's middle column.
    static bool centredBoxUp(unsigned lines);

    test_support::ScratchDir scratch;
    std::unique_ptr<Application> app;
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
