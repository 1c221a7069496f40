// The editor as the program runs it, on a fresh headless machine: the main
// screen built by the program's own start-up code, then the one Application,
// kept in a slot of its own so that the test decides when its shutdown runs.
// Shared by the application, tile set and world view tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.h"
#include "app/main_screen.h"
#include "formats/til_format.h"
#include "graphics/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/main_screen_points.h"
#include "support/scratch_dir.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace editor_test {

inline std::string repeat(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += lines;
    return out;
}

class EditorSession {
public:
    // Boots the machine with `settings` (nomouse, farmem), lets `prepare` queue
    // what happens during the start-up (by default the key that dismisses the
    // banner) and runs the start-up.
    explicit EditorSession(
        std::string_view settings = {},
        const std::function<void()>& prepare = [] { platform::headless::queue("key 13\n"); }) {
        platform::headless::boot(settings);
        prepare();
        buildMainScreen(&slot.app);
        new (&slot.app) Application(mainControls);
        alive = true;
    }
    ~EditorSession() { shutdown(); }
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    Application& app() { return slot.app; }
    // The main loop over `script`, which ends by clicking Quit; `answers` go to
    // the boxes the quit opens (the save question of a modified world).
    void run(std::string_view script, std::string_view answers = {}) {
        platform::headless::queue(script);
        platform::headless::queue(click(quitButton));
        platform::headless::queue(answers);
        slot.app.run();
    }
    // The application's shutdown, as at program exit.
    void shutdown() {
        if (!alive) return;
        alive = false;
        slot.app.~Application();
    }

private:
    union Slot {
        Slot() {}
        ~Slot() {}
        Application app;
    } slot;
    bool alive = false;
};

inline WorldView& world() { return *mainWorldView; }
inline TileSet& tiles() { return *mainTileSet; }

// A near-heap copy of a text, as the input box hands one over.
inline char* nearText(const std::string& text) {
    char* copy = static_cast<char*>(platform::nearAlloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A folder of this test process's own, removed when the process ends.
inline const std::string& scratchDir() {
    static const test_support::ScratchDir dir;
    static const std::string path = dir.path().string();
    return path;
}

// Pixel (r, c) of tile k in the test sets: never 0 (black) nor 7 (grey), and
// different from tile to tile and row to row.
inline std::uint8_t tilePixel(unsigned k, unsigned r, unsigned c) {
    return std::uint8_t(16 + (k * 11 + r * 3 + c) % 208);
}

inline std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = scratchDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A TIL file of `count` tiles of w x h in the pattern above, plus `extra` bytes.
inline std::string writeTil(const std::string& name, std::uint8_t w, std::uint8_t h,
                            unsigned count, unsigned extra = 0) {
    std::vector<std::uint8_t> bytes(til::headerTemplate.begin(), til::headerTemplate.end());
    bytes[til::widthOffset] = w;
    bytes[til::heightOffset] = h;
    for (unsigned k = 0; k < count; ++k)
        for (unsigned r = 0; r < h; ++r)
            for (unsigned c = 0; c < w; ++c) bytes.push_back(tilePixel(k, r, c));
    bytes.insert(bytes.end(), extra, 0xEE);
    return writeFile(name, bytes);
}

// Loads a test set into the main screen's tile set and lays out the view anew,
// as the editor does after a load.
inline void loadTiles(std::uint8_t w, std::uint8_t h, unsigned count) {
    const std::string path = writeTil("set.til", w, h, count);
    ASSERT_EQ(tiles().load(nearText(path)), 0);
    world().layout();
}

// Tile k drawn with its corner at (x, y); `skip` pixels at the edges are left
// out (the highlight's outline lies there while the pointer is over the cell).
inline ::testing::AssertionResult showsTile(unsigned x, unsigned y, unsigned k, unsigned skip = 0) {
    const TileSet& set = tiles();
    for (unsigned r = skip; r + skip < set.tileH; ++r)
        for (unsigned c = skip; c + skip < set.tileW; ++c)
            if (platform::headless::pixel(x + c, y + r) != tilePixel(k, r, c))
                return ::testing::AssertionFailure()
                       << "tile " << k << " at (" << x << ", " << y << "): pixel (" << c << ", "
                       << r << ") is " << int(platform::headless::pixel(x + c, y + r));
    return ::testing::AssertionSuccess();
}

// Every pixel of the rectangle has the colour.
inline ::testing::AssertionResult filled(unsigned x, unsigned y, unsigned w, unsigned h,
                                         std::uint8_t colour) {
    for (unsigned r = y; r < y + h; ++r)
        for (unsigned c = x; c < x + w; ++c)
            if (platform::headless::pixel(c, r) != colour)
                return ::testing::AssertionFailure() << "pixel (" << c << ", " << r << ") is "
                                                     << int(platform::headless::pixel(c, r))
                                                     << " instead of " << int(colour);
    return ::testing::AssertionSuccess();
}

// The text drawn at (x, y) in the editor's font: set bits in `ink`, the others
// in `paper`.
inline ::testing::AssertionResult showsText(unsigned x, unsigned y, std::string_view text,
                                            std::uint8_t ink, std::uint8_t paper) {
    for (std::size_t i = 0; i < text.size(); ++i)
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned c = 0; c < 8; ++c) {
                const bool set = builtinFont[8 * std::uint8_t(text[i]) + r] & (0x80 >> c);
                const unsigned px = x + 8 * unsigned(i) + c;
                if (platform::headless::pixel(px, y + r) != (set ? ink : paper))
                    return ::testing::AssertionFailure()
                           << "\"" << text << "\": character " << i << " wrong at (" << px
                           << ", " << y + r << ")";
            }
    return ::testing::AssertionSuccess();
}

// The world view's invariants: whole tiles, inside the area and the world, and
// every visible cell inside the world.
inline ::testing::AssertionResult viewInvariantsHold() {
    const WorldView& v = world();
    const unsigned tw = tiles().tileW, th = tiles().tileH;
    if (v.w % tw || v.h % th) return ::testing::AssertionFailure() << "not whole tiles";
    if (v.w > std::min(240u, v.cols * tw) || v.h > std::min(200u, v.rows * th))
        return ::testing::AssertionFailure() << "view " << v.w << " x " << v.h << " too large";
    if (v.origin % v.cols + v.w / tw > v.cols || v.origin / v.cols + v.h / th > v.rows)
        return ::testing::AssertionFailure() << "origin " << v.origin << " shows cells outside";
    return ::testing::AssertionSuccess();
}

}  // namespace editor_test
