/*
 * Finds a host key in one constant table, by USB usage or by name, and turns its row into a PC
 * key. Both lookups end in keyOf, so the two ways of naming a key give the same result. An empty
 * result means there is no key to push: either the table lacks it, or it is a keypad key while Num
 * Lock is on.
 */
#include "platform/host/keys.h"

#include <array>

namespace platform::keys {
namespace {

enum class Kind : std::uint8_t {
    code,      // a code of its own
    extended,  // 0, then the scan code
    keypad,    // extended while Num Lock is off; a character through text input otherwise
};

struct Row {
    std::uint16_t usage;
    std::string_view name;
    Kind kind;
    // For Kind::code this is the key's code, otherwise the scan code that follows the 0.
    std::uint8_t value;
};

// Keypad rows repeat the scan codes of the cursor and editing keys: Numpad7 and Home are both
// 0x47. Usages and names must stay unique, since a lookup stops at the first match.
constexpr std::array rows{
    Row{0x2A, "Backspace", Kind::code, 8},
    Row{0x2B, "Tab", Kind::code, 9},
    Row{0x28, "Enter", Kind::code, 13},
    Row{0x58, "NumpadEnter", Kind::code, 13},
    Row{0x29, "Escape", Kind::code, 27},
    Row{0x3A, "F1", Kind::extended, 0x3B},
    Row{0x3B, "F2", Kind::extended, 0x3C},
    Row{0x3C, "F3", Kind::extended, 0x3D},
    Row{0x3D, "F4", Kind::extended, 0x3E},
    Row{0x3E, "F5", Kind::extended, 0x3F},
    Row{0x3F, "F6", Kind::extended, 0x40},
    Row{0x40, "F7", Kind::extended, 0x41},
    Row{0x41, "F8", Kind::extended, 0x42},
    Row{0x42, "F9", Kind::extended, 0x43},
    Row{0x43, "F10", Kind::extended, 0x44},
    Row{0x44, "F11", Kind::extended, 0x85},
    Row{0x45, "F12", Kind::extended, 0x86},
    Row{0x4A, "Home", Kind::extended, 0x47},
    Row{0x52, "ArrowUp", Kind::extended, 0x48},
    Row{0x4B, "PageUp", Kind::extended, 0x49},
    Row{0x50, "ArrowLeft", Kind::extended, 0x4B},
    Row{0x4F, "ArrowRight", Kind::extended, 0x4D},
    Row{0x4D, "End", Kind::extended, 0x4F},
    Row{0x51, "ArrowDown", Kind::extended, 0x50},
    Row{0x4E, "PageDown", Kind::extended, 0x51},
    Row{0x49, "Insert", Kind::extended, 0x52},
    Row{0x4C, "Delete", Kind::extended, 0x53},
    Row{0x5F, "Numpad7", Kind::keypad, 0x47},
    Row{0x60, "Numpad8", Kind::keypad, 0x48},
    Row{0x61, "Numpad9", Kind::keypad, 0x49},
    Row{0x5C, "Numpad4", Kind::keypad, 0x4B},
    Row{0x5E, "Numpad6", Kind::keypad, 0x4D},
    Row{0x59, "Numpad1", Kind::keypad, 0x4F},
    Row{0x5A, "Numpad2", Kind::keypad, 0x50},
    Row{0x5B, "Numpad3", Kind::keypad, 0x51},
    Row{0x62, "Numpad0", Kind::keypad, 0x52},
    Row{0x63, "NumpadDecimal", Kind::keypad, 0x53},
};

std::optional<PcKey> keyOf(const Row& row, bool numLock) {
    switch (row.kind) {
    case Kind::code: return PcKey{row.value, false};
    case Kind::extended: return PcKey{row.value, true};
    // With Num Lock on, the host's text input supplies the digit. Returning a key as well would
    // enter Numpad7 twice, as '7' and as Home.
    case Kind::keypad: return numLock ? std::nullopt : std::optional<PcKey>(PcKey{row.value, true});
    }
    return std::nullopt;
}

}  // namespace

std::optional<PcKey> byUsage(std::uint16_t usage, bool numLock) {
    for (const Row& row : rows)
        if (row.usage == usage) return keyOf(row, numLock);
    return std::nullopt;
}

std::optional<PcKey> byName(std::string_view name, bool numLock) {
    for (const Row& row : rows)
        if (row.name == name) return keyOf(row, numLock);
    return std::nullopt;
}

}  // namespace platform::keys
