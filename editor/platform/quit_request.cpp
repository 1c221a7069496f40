// The user's request to end the program (window closed, SIGINT, SIGTERM, SIGHUP).
//
// The program takes the request once it has started, and then on each turn of
// its main loop. Until it first does, it is still starting and may be waiting
// for a key to dismiss its banner, with no world yet to lose: the console then
// hands the next reader one Esc for the request (dos_console.cpp), so that the
// wait ends and the program finds the request at once.
#include "platform/machine.h"

namespace platform {
namespace {
bool requested = false;
bool everTaken = false;   // whether the program has asked for the request yet
bool escapeGiven = false;  // the start-up's Esc for the pending request
}  // namespace

bool takeQuitRequest() {
    machine::ensureStarted();
    everTaken = true;
    bool was = requested;
    requested = false;
    return was;
}

void machine::requestQuit() { requested = true; }

bool machine::takeStartUpEscape() {
    if (!requested || everTaken || escapeGiven) return false;
    escapeGiven = true;
    return true;
}

void machine::resetQuitRequest() {
    requested = false;
    everTaken = false;
    escapeGiven = false;
}

}  // namespace platform
