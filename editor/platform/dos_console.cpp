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

void push(Keystroke k) {
    if (count == buffer.size()) return;  // full: the keystroke is lost
    buffer[(head + count) % buffer.size()] = k;
    ++count;
}

}  // namespace

void machine::pushKey(std::uint8_t code) { push({code, 0, false}); }
void machine::pushExtendedKey(std::uint8_t scanCode) { push({0, scanCode, true}); }

void machine::resetKeyboard() {
    head = 0;
    count = 0;
    scanPending = false;
}

bool consoleKeyWaiting() {
    machine::ensureStarted();
    return scanPending || count > 0;
}

std::uint8_t consoleReadKey() {
    machine::ensureStarted();
    if (scanPending) {
        scanPending = false;
        return pendingScan;
    }
    while (count == 0) idle();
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
