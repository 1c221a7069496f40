// The headless machine's script: its text parsed into the events it delivers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace platform::headless {

struct Event {
    enum class Kind { move, press, release, key, shot, dump, wait, close, call };
    explicit Event(Kind k) : kind(k) {}
    Kind kind;
    int x = 0, y = 0;  // move: driver units
    platform::machine::Button button = platform::machine::Button::left;
    std::uint8_t code = 0;         // key
    std::string path;              // shot, dump, wait
    std::function<void()> check;   // call
};

// What the machine is to be before it starts (nomouse, farmem).
struct Settings {
    bool noMouse = false;
    std::optional<std::size_t> farLimit;
};

// Parses script text, appending its events to events and its settings to
// settings. commandSeen says whether any command came before (settings are
// refused after one) and is updated. A bad line throws std::invalid_argument
// naming its line number and what is wrong.
void parseScript(std::string_view text, std::vector<Event>& events, Settings& settings,
                 bool& commandSeen);

}  // namespace platform::headless
