// Keys as the PC's keyboard BIOS reports them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace platform::sdl {

// A key that gives a code of its own rather than a character through text
// input: Backspace 8, Tab 9, Enter 13, Esc 27.
std::optional<std::uint8_t> controlCode(SDL_Keycode key);
// A key without a character (function keys, cursor and editing keys), as the
// PC scan code that follows the extended key's 0. The keypad's keys count as
// cursor and editing keys while Num Lock is off.
std::optional<std::uint8_t> extendedScanCode(SDL_Scancode key, bool numLock);

}  // namespace platform::sdl
