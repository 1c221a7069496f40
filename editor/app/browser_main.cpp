// The editor program in a browser page. The page's idle points sleep through
// Asyncify, which cannot suspend a static constructor or destructor, so the
// main screen and the application are built and destroyed here, inside main,
// in the order the desktop program's start-up and exit do it.
#include "app/application_slot.h"
#include "world/world_view.h"

// Whether leaving now would lose a modified world: the page asks the browser
// to confirm before it is closed or reloaded.
extern "C" int pavonelUnsavedWork() { return mainWorldView != nullptr && mainWorldView->modified != 0; }

int main() {
    ApplicationSlot slot;
    slot.start().run();
    slot.end();
    return 0;
}
