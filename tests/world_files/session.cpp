#include "session.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/main_screen.h"
#include "formats/til_format.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

namespace {

// The Quit button's target: the main screen is built before the application
// exists, so the button reaches it through this relay.
struct QuitRelay : CommandTarget {
    std::int16_t command(std::int16_t code) override { return app ? app->command(code) : -1; }
    Application* app = nullptr;
};
QuitRelay quitRelay;

}  // namespace

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

Bytes tilFile(std::uint8_t w, std::uint8_t h, unsigned count) {
    Bytes bytes(til::headerTemplate.begin(), til::headerTemplate.end());
    bytes[til::widthOffset] = w;
    bytes[til::heightOffset] = h;
    for (unsigned k = 0; k < count; ++k) bytes.insert(bytes.end(), std::size_t(w) * h, 32 + k % 200);
    return bytes;
}

Bytes wldFile(const std::string& tileSetName, std::uint16_t cols, std::uint16_t rows,
              const Bytes& cells) {
    Bytes bytes(52 + cells.size(), 0);
    std::copy(tileSetName.begin(), tileSetName.end(), bytes.begin());
    bytes[48] = std::uint8_t(cols);
    bytes[49] = std::uint8_t(cols >> 8);
    bytes[50] = std::uint8_t(rows);
    bytes[51] = std::uint8_t(rows >> 8);
    std::copy(cells.begin(), cells.end(), bytes.begin() + 52);
    return bytes;
}

void EditorSession::SetUp() {
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    writeBytes("tiles.til", tilFile(16, 16, 4));
}

void EditorSession::TearDown() {
    // An application left over by a failed test may be waiting for answers that
    // never come; the process ends right after, so it is not destroyed.
    (void)app.release();
    // Out of the folder before it goes with the fixture.
    (void)chdir("/");
}

void EditorSession::start(const std::string& settings) {
    platform::headless::boot(settings + "\nkey 13\n");
    buildMainScreen(&quitRelay);
    app = std::make_unique<Application>(mainControls);
    quitRelay.app = app.get();
}

void EditorSession::act(const std::string& lines) { platform::headless::queue(lines + "\n"); }

void EditorSession::call(std::function<void()> check) {
    platform::headless::queueCall(std::move(check));
}

void EditorSession::run(const std::string& answers, std::function<void()> whenAsked) {
    click(quitButton);
    if (whenAsked) call(std::move(whenAsked));
    if (!answers.empty()) act(answers);
    // The main loop idles once more after the Quit command before it ends.
    call([] {});
    app->run();
    // A loop that ended early would leave the rest of the script, and the
    // checks in it, undone: at most that last idle turn may be left.
    EXPECT_LE(platform::headless::pending(), 1u) << "the main loop ended before the script did";
}

void EditorSession::finish(const std::string& answers) {
    act(answers);
    app.reset();
}

void EditorSession::loadAndPaint() {
    click(loadTilButton);
    enter("tiles.til");
    click({5, 5});
    click(tileRight);
    click({40, 20});
}

bool EditorSession::centredBoxUp(unsigned lines) {
    const unsigned y = (200 - (13 + 9 * lines)) / 2;
    return platform::headless::pixel(160, y + 1) == 15 &&
           platform::headless::pixel(160, y + 11) == 1;
}

EditorState EditorState::now() {
    EditorState s;
    const WorldView& view = *mainWorldView;
    s.cols = view.cols;
    s.rows = view.rows;
    s.origin = view.origin;
    s.modified = view.modified;
    s.cells.assign(view.cells, view.cells + std::size_t(view.cols) * view.rows);
    s.tileSetName = mainTileSet->fileName ? mainTileSet->fileName : "(none)";
    s.tileW = mainTileSet->tileW;
    s.tileH = mainTileSet->tileH;
    s.tileCount = mainTileSet->count;
    for (unsigned y = 0; y < 200; ++y)
        for (unsigned x = 0; x < 240; ++x) s.screen.push_back(platform::headless::pixel(x, y));
    for (unsigned y = 2; y < 38; ++y)
        for (unsigned x = 242; x < 278; ++x) s.screen.push_back(platform::headless::pixel(x, y));
    return s;
}
