// The mouse driver: its state, functions 00h, 03h, 04h and 0Ch, and the event
// routine it calls when the backend feeds it a motion or a button change.
#include <algorithm>

#include "platform/machine.h"

namespace platform {
namespace {

bool present = true;
std::uint16_t x = machine::driverWidth / 2;
std::uint16_t y = machine::driverHeight / 2;
std::uint16_t buttons = 0;
std::uint16_t eventMask = 0;
MouseEventRoutine routine = nullptr;

void centre() {
    x = machine::driverWidth / 2;
    y = machine::driverHeight / 2;
}

// Calls the event routine for an event of the given mask bit, as the driver's
// interrupt would: with interrupts disabled while it runs.
void signal(std::uint16_t eventBit) {
    if (!routine || !(eventMask & eventBit)) return;
    bool wasEnabled = interruptsEnabled();
    disableInterrupts();
    routine();
    if (wasEnabled) enableInterrupts();
}

std::uint16_t clampX(int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, machine::driverWidth - 1)); }
std::uint16_t clampY(int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, machine::driverHeight - 1)); }

}  // namespace

void mouseInterrupt(MouseRegs& regs) {
    machine::ensureStarted();
    if (!present) return;  // no driver: the call changes nothing, a reset reads 0
    switch (regs.ax) {
    case 0x00:
        centre();
        eventMask = 0;
        routine = nullptr;
        regs.ax = 0xFFFF;
        regs.bx = 3;  // number of buttons
        return;
    case 0x03:
        regs.bx = buttons;
        regs.cx = x;
        regs.dx = y;
        return;
    case 0x04:
        x = clampX(regs.cx);
        y = clampY(regs.dx);
        return;
    default:
        return;
    }
}

void mouseSetEventRoutine(std::uint16_t mask, MouseEventRoutine r) {
    machine::ensureStarted();
    if (!present) return;
    if (mask == 0 || !r) {
        eventMask = 0;
        routine = nullptr;
    } else {
        eventMask = mask;
        routine = r;
    }
}

bool machine::pressesHeard() {
    constexpr std::uint16_t pressBits = 1u << 1 | 1u << 3 | 1u << 5;  // left, right, middle down
    return present && routine && (eventMask & pressBits);
}

void machine::resetMouse(bool isPresent) {
    present = isPresent;
    centre();
    buttons = 0;
    eventMask = 0;
    routine = nullptr;
}

void machine::mouseMoveTo(int toX, int toY) {
    if (!present) return;
    std::uint16_t nx = clampX(toX), ny = clampY(toY);
    if (nx == x && ny == y) return;
    x = nx;
    y = ny;
    signal(1u << 0);
}

void machine::mouseButton(Button button, bool down) {
    if (!present) return;
    auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(button));
    if (((buttons & bit) != 0) == down) return;
    buttons = down ? (buttons | bit) : (buttons & ~bit);
    // Mask bits: 1/2 left down/up, 3/4 right down/up, 5/6 middle down/up.
    unsigned maskBit = 1 + 2 * static_cast<unsigned>(button) + (down ? 0 : 1);
    signal(static_cast<std::uint16_t>(1u << maskBit));
}

}  // namespace platform
