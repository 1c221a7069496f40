// The editor program in a browser page. The page's idle points sleep through
// Asyncify, which cannot suspend a static constructor or destructor, so the
// main screen and the application are built and destroyed here, inside main,
// in the order the desktop program's start-up and exit do it.
#include <new>

#include "app/application.h"
#include "app/main_screen.h"
#include "world/world_view.h"

namespace {
// Room for the one application: the Quit button takes its address before it
// is constructed, as at the desktop program's start-up.
union ApplicationSlot {
    ApplicationSlot() {}
    ~ApplicationSlot() {}
    Application app;
};
}  // namespace

// Whether leaving now would lose a modified world: the page asks the browser
// to confirm before it is closed or reloaded.
extern "C" int pavonelUnsavedWork() { return mainWorldView != nullptr && mainWorldView->modified != 0; }

int main() {
    ApplicationSlot slot;
    buildMainScreen(&slot.app);
    new (&slot.app) Application(mainControls);
    slot.app.run();
    slot.app.~Application();
    return 0;
}
