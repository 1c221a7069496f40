// The editor's main screen on the headless machine, as after "Load TIL" of the
// sample tile set: the world view filled with tiles and drawn, the mouse
// driver's event routine and the cursor hook installed, the cursor shown.
// Shared by the benchmarks of the view.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main_screen.h"
#include "controls/control.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tiles/tile_set.h"
#include "world/world_view.h"

// The Quit button's target; nothing quits here.
class NoQuit : public CommandTarget {
public:
    std::int16_t command(std::int16_t) override { return 0; }
};

inline void startMainScreen() {
    static NoQuit noQuit;
    platform::headless::boot();
    setVideoMode(platform::modeGraphics);
    fontPointer = builtinFont;
    setPalette(builtinPalette);
    buildMainScreen(&noQuit);

    const char* path = PAVONEL_SAMPLES_DIR "/demo.til";
    auto* name = static_cast<char*>(platform::nearAlloc(std::strlen(path) + 1));
    std::strcpy(name, path);
    if (mainTileSet->load(name) != 0 || mainTileSet->count == 0) {
        std::fprintf(stderr, "cannot load %s\n", path);
        std::exit(1);
    }
    // Every cell a tile, so that a redraw copies tiles, not grey rectangles.
    for (unsigned i = 0; i < unsigned(mainWorldView->cols) * mainWorldView->rows; ++i)
        mainWorldView->cells[i] = std::uint8_t(i % mainTileSet->count);
    for (Control** c = mainControls; *c; ++c) (*c)->draw();
    // Only the program's first draw of a view lays it out; the benchmark starts
    // the screen anew for every run, so it lays the view out itself.
    mainWorldView->layout();

    mouseReset();
    mouseInstallHandler();
    setCursorHook(cursorHook);
    showCursor(1);
}
