// The mouse driver binding: the globals the rest of the editor polls, the event
// routine the driver calls, and the cursor hook that draws and erases the cursor.
#pragma once

#include <cstdint>

// Pointer position in driver units (x 0..639, pixel column = mouseX / 2; y 0..199).
extern std::uint16_t mouseX;
extern std::uint16_t mouseY;
// Button state: bit 0 left, bit 1 right, bit 2 middle.
extern std::uint16_t mouseButtons;
// The position at the latest event that did not change the button state.
extern std::uint16_t pressX;
extern std::uint16_t pressY;
// Whether the cursor is to be on the screen.
extern std::uint8_t cursorVisible;

using CursorHookRoutine = void (*)();
// The routine that draws or erases the cursor; does nothing until replaced.
extern CursorHookRoutine activeHook;

// Resets the driver: 0 when no driver answers, nonzero otherwise.
std::uint16_t mouseReset();
// Makes the driver call mouseEventHandler on every motion and button change.
void mouseInstallHandler();
void setCursorHook(CursorHookRoutine hook);
// Shows (1) or hides (0) the cursor; acts only on a change.
void showCursor(std::uint16_t on);
// Entered by the driver, never by the editor.
void mouseEventHandler();
void mouseSetPosition(std::uint16_t x, std::uint16_t y);
// Calls driver function `function` with p1, p2 as its CX, DX; returns its AX.
std::uint16_t mouseCall(std::uint16_t function, std::uint16_t p1, std::uint16_t p2);

// Spins, turning through the platform's idle point, until no mouse button is held.
void waitForButtonsUp();
// The same before the event routine is installed, when nothing updates
// mouseButtons: asks the driver until no button is held (a button held through
// the reset would otherwise keep a release wait spinning for ever), then clears
// mouseButtons.
void releaseHeldButtons();
