// The editor as the program runs it, on a fresh headless machine, in a scratch
// folder of its own: the main screen built by the program's own start-up code,
// then the one Application, kept in a slot of the session so that the test
// decides when its shutdown runs. Tests drive it as a user does (clicks, typed
// names, answers) and look at the program's state, the screen and the files
// between the steps. Shared by the application, tile set, world view and world
// file tests and by the benchmarks of the main screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/application_slot.h"
#include "app/main_screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/main_screen_points.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "support/world_files.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace test_support {

class EditorSession {
public:
    // What start() queues by default while the editor starts: the key that
    // dismisses the banner.
    static void answerBanner();

    // Makes the scratch folder the current directory, then start()s.
    explicit EditorSession(std::string_view settings = {},
                           const std::function<void()>& prepare = answerBanner);
    // Only the folder, for a test that writes its files first and then calls start().
    struct Later {};
    explicit EditorSession(Later);
    // The shutdown of an application still alive (unless the test has already
    // failed: it may wait for answers that never come), then out of the folder,
    // which goes with everything in it.
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Boots the machine with `settings` (nomouse, farmem), lets `prepare` queue
    // what happens during the start-up and runs the start-up. Events queued
    // afterwards run in run().
    void start(std::string_view settings = {},
               const std::function<void()>& prepare = answerBanner);
    Application& app() { return slot_.app(); }
    const ScratchDir& folder() const { return folder_; }

    // Script lines queued for the main loop (each ended by a newline here).
    void act(std::string_view lines);
    void click(Point p, std::string_view button = "left") { act(::click(p, button)); }
    // Types `text` into a box and presses Enter.
    void enter(std::string_view text);
    void key(char c);
    // A check made at its idle turn, between the events around it.
    void call(std::function<void()> check);
    // The main loop over `script`, then Quit: `whenAsked` is checked (if given)
    // and `answers` typed into the boxes the quit opens. At most the idle turn
    // after the quit may be left of the script. The application stays alive.
    void run(std::string_view script = {}, std::string_view answers = {},
             std::function<void()> whenAsked = {});
    // The application's shutdown, as at program exit, with `answers` typed into
    // the boxes it opens (the save question of a modified world).
    void shutdown(std::string_view answers = {});

private:
    ScratchDir folder_;
    ApplicationSlot slot_;
    bool alive_ = false;
};

WorldView& world();
TileSet& tiles();

// A near-heap copy of a text, as the input box hands one over.
char* nearText(const std::string& text);
std::string repeat(const std::string& lines, int times);

// Writes set.til into the current folder, loads it into the main screen's tile
// set and lays out the view anew, as the editor does after a load.
void loadTiles(std::uint8_t w, std::uint8_t h, unsigned count);

// Tile k drawn with its corner at (x, y); `skip` pixels at the edges are left
// out (the highlight's outline lies there while the pointer is over the cell).
::testing::AssertionResult showsTile(unsigned x, unsigned y, unsigned k, unsigned skip = 0);
// The main screen's world view keeps its invariants (support/view_invariants.h).
::testing::AssertionResult viewInvariantsHold();

}  // namespace test_support
