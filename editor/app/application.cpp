#include "app/application.h"

#include <cstdio>

#include "app/main_screen.h"
#include "dialogs/dialog.h"
#include "dialogs/errors.h"
#include "graphics/graphics.h"
#include "graphics/text.h"
#include "mouse/cursor.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"
#include "world/world_view.h"

namespace {

const char bannerText[] =
    "\r        Pavonel v1.0\r"
    "     pavonel@example.org\r\r"
    "    Press any key to continue\r";

const char farewellText[] =
    "Thank you for using my software, hope you enjoyed it!\n"
    "Feel free to send any comment or feedback to: pavonel@example.org";

}  // namespace

Application::Application(Control** items) {
    setVideoMode(platform::modeGraphics);
    fontPointer = builtinFont;
    setPalette(builtinPalette);
    if (mouseReset() == 0) {
        showError(errNoMouse, nullptr);
        controls = nullptr;
        quit = 1;
        return;
    }
    if (mouseButtons != 0) releaseHeldButtons();

    runMessageBox(0, 0, mbCentre, bannerText);

    quit = 0;
    controls = new ControlList(items);
    controls->drawAll();
    mouseInstallHandler();
    setCursorHook(cursorHook);
    showCursor(1);
    // A request to end made while the banner waited (it ended the wait) is
    // taken as the main loop takes one, before anything more is shown: there
    // is no world yet to lose.
    if (platform::takeQuitRequest()) command(cmdQuit);
}

std::int16_t Application::command(std::int16_t code) {
    if (code != cmdQuit) return 0;
    // A modified world is offered for saving before the shutdown starts, so
    // that a save that fails or gets no name keeps the editor and the world.
    if (mainWorldView != nullptr) {
        if (mainWorldView->offerSave() != 0) return 0;
        mainWorldView->saveOffered = 1;
    }
    quit = 1;
    return 0;
}

void Application::run() {
    while (quit == 0) {
        platform::idle();
        // Closing the window asks to quit as the Quit button does, so a modified
        // world still gets its save question at shutdown.
        if (platform::takeQuitRequest())
            command(cmdQuit);
        else
            controls->poll();
    }
}

Application::~Application() {
    if (controls != nullptr) {
        delete controls;
        controls = nullptr;
        // The event routine stays installed until the reset below, and the
        // cursor is shown: the cell highlight skips while these are null, so it
        // never touches the destroyed world view and tile set.
        mainWorldView = nullptr;
        mainTileSet = nullptr;
    }
    mouseReset();
    setVideoMode(platform::modeText);
    std::fputs(farewellText, stdout);
    std::fputc('\n', stdout);
}
