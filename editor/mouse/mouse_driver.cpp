// The mouse driver binding: reset, event routine, cursor visibility and the
// position globals the rest of the editor polls.
#include "mouse/mouse_driver.h"

#include "platform/platform.h"

namespace {

void noHook() {}

constexpr std::uint16_t fnReset = 0x00;
constexpr std::uint16_t fnState = 0x03;
constexpr std::uint16_t fnSetPosition = 0x04;
// Motion and the press and release of each of the three buttons.
constexpr std::uint16_t allEvents = 0x7F;

platform::MouseRegs driverCall(std::uint16_t function, std::uint16_t cx = 0,
                               std::uint16_t dx = 0) {
    platform::MouseRegs regs;
    regs.ax = function;
    regs.cx = cx;
    regs.dx = dx;
    platform::mouseInterrupt(regs);
    return regs;
}

}  // namespace

std::uint16_t mouseX = 0;
std::uint16_t mouseY = 0;
std::uint16_t mouseButtons = 0;
std::uint16_t pressX = 0;
std::uint16_t pressY = 0;
std::uint8_t cursorVisible = 0;
CursorHookRoutine activeHook = noHook;

std::uint16_t mouseReset() {
    if (cursorVisible) {
        // Erases the cursor; the visibility flag is set below once a driver answers.
        platform::disableInterrupts();
        activeHook();
        platform::enableInterrupts();
    }
    const std::uint16_t answer = driverCall(fnReset).ax;
    if (answer == 0) return 0;
    platform::MouseRegs state = driverCall(fnState);
    mouseX = state.cx;
    mouseY = state.dx;
    mouseButtons = state.bx;
    cursorVisible = 0;
    return answer;
}

void mouseInstallHandler() { platform::mouseSetEventRoutine(allEvents, mouseEventHandler); }

void setCursorHook(CursorHookRoutine hook) {
    platform::disableInterrupts();
    if (cursorVisible) {
        cursorVisible = 0;
        activeHook();
        cursorVisible = 1;
        hook();
    }
    activeHook = hook;
    platform::enableInterrupts();
}

void showCursor(std::uint16_t on) {
    auto wanted = static_cast<std::uint8_t>(on & 0xFF);
    platform::disableInterrupts();
    if (cursorVisible != wanted) {
        cursorVisible = wanted;
        activeHook();
    }
    platform::enableInterrupts();
}

void mouseEventHandler() {
    platform::MouseRegs state = driverCall(fnState);
    const std::uint16_t buttons = state.bx;
    const std::uint16_t x = state.cx;
    const std::uint16_t y = state.dx;
    if (x != mouseX || y != mouseY) {
        if (cursorVisible) {
            activeHook();
            mouseX = x;
            mouseY = y;
            activeHook();
        } else {
            mouseX = x;
            mouseY = y;
        }
    }
    // A press or release leaves the press position where the pointer stood at the
    // event before; otherwise it follows the pointer.
    if (buttons == mouseButtons) {
        pressX = x;
        pressY = y;
    }
    mouseButtons = buttons;
}

// With interrupts disabled throughout, like every other call of the hook, so that
// no event can run the hook between the erase and the draw.
void mouseSetPosition(std::uint16_t x, std::uint16_t y) {
    platform::disableInterrupts();
    if (cursorVisible) activeHook();
    mouseX = x;
    mouseY = y;
    driverCall(fnSetPosition, x, y);
    if (cursorVisible) activeHook();
    platform::enableInterrupts();
}

std::uint16_t mouseCall(std::uint16_t function, std::uint16_t p1, std::uint16_t p2) {
    return driverCall(function, p1, p2).ax;
}

void releaseHeldButtons() {
    while (driverCall(fnState).bx != 0) platform::idle();
    mouseButtons = 0;
}

void waitForButtonsUp() {
    while (mouseButtons != 0) platform::idle();
}
