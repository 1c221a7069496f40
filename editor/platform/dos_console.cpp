// The console's key functions over a BIOS-like type-ahead buffer.
#include <array>

#include "platform/machine.h"

namespace platform {
namespace {

struct Keystroke {
    std::uint8_t code;      // the character, or 0 for an extended key
    std::uint8_t scanCode;  // read after the 0 of an extended key
    bool extended;
};

std::array<Keystroke, machine::keyBufferKeys> buffer;
std::size_t head = 0;   // the oldest keystroke
std::size_t count = 0;
// The scan code still to be read after the 0 of an extended key.
bool scanPending = false;
std::uint8_t pendingScan = 0;

// A keystroke is taken only while a reader is at the console: one that asked
// (consoleKeyWaiting, consoleReadKey) since the idle turn before the one in
// which the keystroke comes, and has not had its key since. Keys typed where
// nothing reads them, on the main screen, are dropped instead of surfacing
// in the next box; keys already in the buffer stay for the next reader.
bool askedThisTurn = false;  // asked since the current idle turn began
bool listening = false;      // asked before the current idle turn began

void push(Keystroke k) {
    if (!listening && !askedThisTurn) return;  // nothing reads the keyboard
    if (count == buffer.size()) return;        // full: the keystroke is lost
    buffer[(head + count) % buffer.size()] = k;
    ++count;
}

// A quit request made while the program starts reaches the reader as Esc.
void giveStartUpEscape() {
    if (count == 0 && !scanPending && machine::takeStartUpEscape()) {
        buffer[head] = {27, 0, false};
        count = 1;
    }
}

}  // namespace

void machine::pushKey(std::uint8_t code) { push({code, 0, false}); }
void machine::pushExtendedKey(std::uint8_t scanCode) { push({0, scanCode, true}); }

void machine::resetKeyboard() {
    head = 0;
    count = 0;
    scanPending = false;
    askedThisTurn = false;
    listening = false;
}

void machine::beginKeyTurn() {
    listening = askedThisTurn;
    askedThisTurn = false;
}

bool machine::consoleReading() { return listening; }

bool consoleKeyWaiting() {
    machine::ensureStarted();
    askedThisTurn = true;
    giveStartUpEscape();
    return scanPending || count > 0;
}

std::uint8_t consoleReadKey() {
    machine::ensureStarted();
    if (scanPending) {
        scanPending = false;
        askedThisTurn = false;
        return pendingScan;
    }
    giveStartUpEscape();
    while (count == 0) {
        askedThisTurn = true;
        idle();
        giveStartUpEscape();
    }
    // The reader has its key: it asks again with its next call.
    askedThisTurn = false;
    Keystroke k = buffer[head];
    head = (head + 1) % buffer.size();
    --count;
    if (k.extended) {
        scanPending = true;
        pendingScan = k.scanCode;
    }
    return k.code;
}

}  // namespace platform
