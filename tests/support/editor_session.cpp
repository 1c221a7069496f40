/*
 * Drives the editor in-process on the headless machine. A test's clicks, keys and checks are
 * queued on that machine, so they take place in the order in which they were queued, while
 * start-up, run() or shutdown() works through them. start() has to come before run() and before
 * the free functions that use the main screen's world view and tile set.
 */
#include "support/editor_session.h"

#include <cstring>

#include "app/main_screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/view_invariants.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace test_support {

void EditorSession::answerBanner() { platform::headless::queue("key 13\n"); }

// Once the delegated constructor has finished, the object counts as built: if start() throws, the
// destructor still runs, finds alive_ false and tries no shutdown.
EditorSession::EditorSession(std::string_view settings, const std::function<void()>& prepare)
    : EditorSession(Later{}) {
    start(settings, prepare);
}

EditorSession::EditorSession(Later) { std::filesystem::current_path(folder_.path()); }

EditorSession::~EditorSession() {
    if (alive_ && !::testing::Test::HasFailure()) shutdown();
    // Out of the folder before it goes.
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
}

void EditorSession::start(std::string_view settings, const std::function<void()>& prepare) {
    platform::headless::boot(settings);
    // Queued before slot_.start(), because the start-up itself consumes these events.
    prepare();
    slot_.start();
    alive_ = true;
}

void EditorSession::act(std::string_view lines) {
    platform::headless::queue(std::string(lines) + "\n");
}

void EditorSession::enter(std::string_view text) { act("type " + std::string(text) + "\nenter"); }

void EditorSession::key(char c) {
    // Through unsigned char, so that a char of value -23 goes out as 233 and not as 4294967273.
    act("key " + std::to_string(unsigned(static_cast<unsigned char>(c))));
}

void EditorSession::call(std::function<void()> check) {
    platform::headless::queueCall(std::move(check));
}

void EditorSession::run(std::string_view script, std::string_view answers,
                        std::function<void()> whenAsked) {
    platform::headless::queue(script);
    click(quitButton);
    // Between the quit click and the answers, so the check runs before any answer is typed.
    if (whenAsked) call(std::move(whenAsked));
    if (!answers.empty()) act(answers);
    // One turn more than the main loop needs: a loop that ended before the
    // script did leaves more, and the checks in it undone.
    call([] {});
    slot_.app().run();
    EXPECT_LE(platform::headless::pending(), 1u) << "the main loop ended before the script did";
}

void EditorSession::shutdown(std::string_view answers) {
    if (!alive_) return;
    if (!answers.empty()) act(answers);
    // Cleared first, so that the destructor never ends the slot a second time.
    alive_ = false;
    slot_.end();
}

WorldView& world() { return *mainWorldView; }
TileSet& tiles() { return *mainTileSet; }

char* nearText(const std::string& text) {
    char* copy = static_cast<char*>(platform::nearAlloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string repeat(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += lines;
    return out;
}

void loadTiles(std::uint8_t w, std::uint8_t h, unsigned count) {
    writeTil("set.til", w, h, count);
    // A failed ASSERT leaves only this function: layout() is skipped and the caller carries on.
    ASSERT_EQ(tiles().load(nearText("set.til")), 0);
    world().layout();
}

::testing::AssertionResult showsTile(unsigned x, unsigned y, unsigned k, unsigned skip) {
    const TileSet& set = tiles();
    // With skip 1 a 16-pixel tile is compared from row 1 to row 14; a skip of 8 compares nothing
    // and succeeds.
    for (unsigned r = skip; r + skip < set.tileH; ++r)
        for (unsigned c = skip; c + skip < set.tileW; ++c)
            if (platform::headless::pixel(x + c, y + r) != tilePixel(k, r, c))
                return ::testing::AssertionFailure()
                       << "tile " << k << " at (" << x << ", " << y << "): pixel (" << c << ", "
                       << r << ") is " << int(platform::headless::pixel(x + c, y + r));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult viewInvariantsHold() {
    const std::string fault = viewInvariantFault(world(), tiles());
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}

}  // namespace test_support
