// Keys as the PC's keyboard BIOS reports them, for the backends that take keys
// from a host keyboard (the SDL window, the browser page).
//
// A host key is named by its USB HID usage on the keyboard page, which is what
// SDL's scancodes are, or by the standard name of that physical key, which is
// what a browser's KeyboardEvent.code gives. Printable characters are not here:
// they come from the host's text input, laid out as the user's keyboard says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::keys {

struct PcKey {
    std::uint8_t value;  // the key's code, or the scan code after an extended key's 0
    bool extended;
};

// Backspace 8, Tab 9, Enter 13 (either Enter key), Esc 27; function keys,
// cursor and editing keys as extended keys with their PC scan codes. The
// keypad's keys count as cursor and editing keys while Num Lock is off.
std::optional<PcKey> byUsage(std::uint16_t usage, bool numLock);
std::optional<PcKey> byName(std::string_view name, bool numLock);

}  // namespace platform::keys
