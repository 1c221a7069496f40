// The user's request to end the program (window closed, SIGINT, SIGTERM, SIGHUP).
#include "platform/machine.h"

namespace platform {
namespace {
bool requested = false;
}

bool takeQuitRequest() {
    machine::ensureStarted();
    bool was = requested;
    requested = false;
    return was;
}

void machine::requestQuit() { requested = true; }
void machine::resetQuitRequest() { requested = false; }

}  // namespace platform
