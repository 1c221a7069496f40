// The editor program: the main screen and the one application, built while the
// program starts, then the main loop.
#include "app/application.h"
#include "app/main_screen.h"

extern Application app;

namespace {
// Dynamic initialisation runs in order of definition within this file, so the
// controls exist before the application takes them over. Only the address of
// `app` is taken here, for the Quit button.
[[maybe_unused]] const bool mainScreenBuilt = (buildMainScreen(&app), true);
}  // namespace

Application app(mainControls);

int main() {
    app.run();
    return 0;
}
