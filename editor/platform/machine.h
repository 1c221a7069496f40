// The parts of the machine every backend shares, and what each backend supplies.
//
// The services of platform.h that behave the same whatever shows the screen live
// here; a backend feeds input into them from its idle operation and reads the
// frame buffer and DAC to show the picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/palette.h"
#include "platform/platform.h"

namespace platform::machine {

// ---- Supplied by the backend ---------------------------------------------
// Called at the top of every service, so that a backend can start itself on
// first use (the headless one reads its script then).
void ensureStarted();

// ---- Frame buffer and DAC --------------------------------------------------
// Clears all 65 536 bytes of the window to 0.
void clearWindow();
// Sets every DAC entry to black, write index and component to 0.
void resetDac();
// Whether a DAC entry was written since the last call.
bool takePaletteChanged();
// A 6-bit DAC component widened to 8 bits, by the one rule every picture of
// the palette uses.
using ::palette::widenComponent;

// ---- Mouse interrupt: the driver's input -----------------------------------
inline constexpr std::uint16_t driverWidth = 640;
inline constexpr std::uint16_t driverHeight = 200;
enum class Button : std::uint8_t { left = 0, right = 1, middle = 2 };
// A fresh driver: present or not, pointer at the centre, no button, no routine.
void resetMouse(bool present);
// The pointer moves to (x, y) in driver units, clamped to the driver's range;
// a change of position calls the event routine when its mask selects motion.
void mouseMoveTo(int x, int y);
// A button goes down or up; a change calls the event routine when its mask
// selects that change.
void mouseButton(Button button, bool down);
// Whether an event routine is installed that hears a button go down: while
// none is (the banner, before the editor installs its routine), a backend
// may give a press to a box that reads keys as a key instead.
bool pressesHeard();

// ---- DOS console: the type-ahead buffer ------------------------------------
// The type-ahead buffer holds 15 keystrokes, as the BIOS's does; a keystroke
// typed into a full buffer is lost.
inline constexpr std::size_t keyBufferKeys = 15;
void resetKeyboard();
// One key code (a character, Enter 13, Esc 27, Backspace 8, ...).
void pushKey(std::uint8_t code);
// An extended key: read as 0 and then its scan code.
void pushExtendedKey(std::uint8_t scanCode);
// Both take the keystroke only while a reader is at the console (see
// dos_console.cpp); beginIdleTurn tells the buffer where each turn begins.
void beginKeyTurn();
// Whether a reader is at the console in this idle turn (a box reads the
// keyboard): what a backend may tell its user, to offer a keyboard.
bool consoleReading();

// ---- Interrupt flag, quit request, heap ------------------------------------
void resetInterrupts();
// Called first in every idle turn of every backend: stops the program with a
// clear message when idle is entered with interrupts disabled (in every build
// type, checkIdleAllowed), and begins the type-ahead buffer's turn.
void beginIdleTurn();
void checkIdleAllowed();
void requestQuit();
// Whether the console owes its reader an Esc for a quit request made before
// the program first took one (see quit_request.cpp); true once per request.
bool takeStartUpEscape();
void resetQuitRequest();
// A fresh far heap: no limit, nothing in use. Blocks handed out before stay
// valid but no longer count against the new machine's limit.
void resetFarHeap();
std::size_t farHeapInUse();

}  // namespace platform::machine
