// The PC key table shared by the backends that read a host keyboard: the same
// physical key gives the same codes whether SDL names it by scancode or a
// browser by its KeyboardEvent.code.
#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <optional>

#include "platform/host/keys.h"

namespace {

using platform::keys::PcKey;

struct Case {
    SDL_Scancode scancode;
    const char* name;
    bool numLock;
    std::optional<PcKey> expected;
};

PcKey code(std::uint8_t v) { return {v, false}; }
PcKey ext(std::uint8_t v) { return {v, true}; }

const Case cases[] = {
    {SDL_SCANCODE_BACKSPACE, "Backspace", false, code(8)},
    {SDL_SCANCODE_TAB, "Tab", false, code(9)},
    {SDL_SCANCODE_RETURN, "Enter", false, code(13)},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter", true, code(13)},
    {SDL_SCANCODE_ESCAPE, "Escape", false, code(27)},
    {SDL_SCANCODE_F1, "F1", false, ext(0x3B)},
    {SDL_SCANCODE_F10, "F10", false, ext(0x44)},
    {SDL_SCANCODE_F11, "F11", false, ext(0x85)},
    {SDL_SCANCODE_F12, "F12", true, ext(0x86)},
    {SDL_SCANCODE_HOME, "Home", false, ext(0x47)},
    {SDL_SCANCODE_UP, "ArrowUp", false, ext(0x48)},
    {SDL_SCANCODE_PAGEUP, "PageUp", false, ext(0x49)},
    {SDL_SCANCODE_LEFT, "ArrowLeft", false, ext(0x4B)},
    {SDL_SCANCODE_RIGHT, "ArrowRight", false, ext(0x4D)},
    {SDL_SCANCODE_END, "End", false, ext(0x4F)},
    {SDL_SCANCODE_DOWN, "ArrowDown", true, ext(0x50)},
    {SDL_SCANCODE_PAGEDOWN, "PageDown", false, ext(0x51)},
    {SDL_SCANCODE_INSERT, "Insert", false, ext(0x52)},
    {SDL_SCANCODE_DELETE, "Delete", false, ext(0x53)},
    // The keypad: cursor keys with Num Lock off, digits (text input) with it on.
    {SDL_SCANCODE_KP_7, "Numpad7", false, ext(0x47)},
    {SDL_SCANCODE_KP_8, "Numpad8", false, ext(0x48)},
    {SDL_SCANCODE_KP_9, "Numpad9", false, ext(0x49)},
    {SDL_SCANCODE_KP_4, "Numpad4", false, ext(0x4B)},
    {SDL_SCANCODE_KP_6, "Numpad6", false, ext(0x4D)},
    {SDL_SCANCODE_KP_1, "Numpad1", false, ext(0x4F)},
    {SDL_SCANCODE_KP_2, "Numpad2", false, ext(0x50)},
    {SDL_SCANCODE_KP_3, "Numpad3", false, ext(0x51)},
    {SDL_SCANCODE_KP_0, "Numpad0", false, ext(0x52)},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", false, ext(0x53)},
    {SDL_SCANCODE_KP_7, "Numpad7", true, std::nullopt},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", true, std::nullopt},
    {SDL_SCANCODE_KP_5, "Numpad5", false, std::nullopt},
    // Characters come through text input, modifiers give nothing.
    {SDL_SCANCODE_A, "KeyA", false, std::nullopt},
    {SDL_SCANCODE_SPACE, "Space", false, std::nullopt},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft", false, std::nullopt},
};

std::string show(std::optional<PcKey> k) {
    if (!k) return "nothing";
    return (k->extended ? "0, " : "") + std::to_string(k->value);
}

TEST(PcKeys, EveryKeyGivesItsCodesByScancodeAndByName) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.numLock ? " with Num Lock" : ""));
        EXPECT_EQ(show(platform::keys::byUsage(c.scancode, c.numLock)), show(c.expected));
        EXPECT_EQ(show(platform::keys::byName(c.name, c.numLock)), show(c.expected));
    }
}

}  // namespace
