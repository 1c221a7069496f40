/*
 * Two tables turn SDL keys into PC key codes: one goes by keycode, which follows the keyboard
 * layout, the other by scancode, which names a key's position. A key outside a table gives
 * nullopt.
 */
#include "platform/sdl/keys.h"

namespace platform::sdl {

std::optional<std::uint8_t> controlCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return std::nullopt;
    }
}

std::optional<std::uint8_t> extendedScanCode(SDL_Scancode key, bool numLock) {
    // Keypad 7 becomes Home here and then gives 0x47 below. With Num Lock on, the keypad's digits
    // and period stay as they are and end in nullopt.
    if (!numLock) {
        switch (key) {
        case SDL_SCANCODE_KP_7: key = SDL_SCANCODE_HOME; break;
        case SDL_SCANCODE_KP_8: key = SDL_SCANCODE_UP; break;
        case SDL_SCANCODE_KP_9: key = SDL_SCANCODE_PAGEUP; break;
        case SDL_SCANCODE_KP_4: key = SDL_SCANCODE_LEFT; break;
        case SDL_SCANCODE_KP_6: key = SDL_SCANCODE_RIGHT; break;
        case SDL_SCANCODE_KP_1: key = SDL_SCANCODE_END; break;
        case SDL_SCANCODE_KP_2: key = SDL_SCANCODE_DOWN; break;
        case SDL_SCANCODE_KP_3: key = SDL_SCANCODE_PAGEDOWN; break;
        case SDL_SCANCODE_KP_0: key = SDL_SCANCODE_INSERT; break;
        case SDL_SCANCODE_KP_PERIOD: key = SDL_SCANCODE_DELETE; break;
        default: break;
        }
    }
    // Both numberings run without a gap from F1 to F10, so F5 gives 0x3B + 4 = 0x3F. F11 and F12
    // do not continue the run and have their own cases.
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10)
        return static_cast<std::uint8_t>(0x3B + (key - SDL_SCANCODE_F1));
    switch (key) {
    case SDL_SCANCODE_F11: return 0x85;
    case SDL_SCANCODE_F12: return 0x86;
    case SDL_SCANCODE_HOME: return 0x47;
    case SDL_SCANCODE_UP: return 0x48;
    case SDL_SCANCODE_PAGEUP: return 0x49;
    case SDL_SCANCODE_LEFT: return 0x4B;
    case SDL_SCANCODE_RIGHT: return 0x4D;
    case SDL_SCANCODE_END: return 0x4F;
    case SDL_SCANCODE_DOWN: return 0x50;
    case SDL_SCANCODE_PAGEDOWN: return 0x51;
    case SDL_SCANCODE_INSERT: return 0x52;
    case SDL_SCANCODE_DELETE: return 0x53;
    default: return std::nullopt;
    }
}

}  // namespace platform::sdl
