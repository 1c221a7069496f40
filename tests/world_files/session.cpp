/*
 * Drives the editor with scripted clicks and typing, then reads pixels and the editor's globals
 * back, so a test can compare its state before and after a command.
 */
#include "session.h"

#include "platform/headless/headless.h"

void WorldFiles::SetUp() { writeBytes("tiles.til", tilFile(16, 16, 4)); }

void WorldFiles::loadAndPaint() {
    click(loadTilButton);
    enter("tiles.til");
    click({5, 5});
    click(tileRight);
    click({40, 20});
}

bool WorldFiles::centredBoxUp(unsigned lines) {
    // Three lines make a box 40 high, so its top is row 80 and the probes read rows 81 and 91.
    // Above 20 lines the unsigned subtraction would wrap.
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
    // Copied, so later painting cannot alter the snapshot.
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
