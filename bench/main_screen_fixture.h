// The editor's main screen on the headless machine, started as the program
// starts it (tests/support's editor session), then as after "Load TIL" of the
// sample tile set: every cell of the world a tile, the view drawn, the cursor
// shown. Shared by the benchmarks of the view.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/control.h"
#include "support/editor_session.h"

// Starts the editor once per program; later calls find it started.
inline void startMainScreen() {
    static test_support::EditorSession session;
    static bool loaded = false;
    if (loaded) return;
    loaded = true;

    const char* path = PAVONEL_SAMPLES_DIR "/demo.til";
    if (mainTileSet->load(test_support::nearText(path)) != 0 || mainTileSet->count == 0) {
        std::fprintf(stderr, "cannot load %s\n", path);
        std::exit(1);
    }
    // Every cell a tile, so that a redraw copies tiles, not grey rectangles.
    for (unsigned i = 0; i < unsigned(mainWorldView->cols) * mainWorldView->rows; ++i)
        mainWorldView->cells[i] = std::uint8_t(i % mainTileSet->count);
    for (Control** c = mainControls; *c; ++c) (*c)->draw();  // the first draws the layout
}
