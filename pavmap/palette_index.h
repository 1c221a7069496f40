// Checks of command-line values that name an entry of the palette.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace pavmap {

// An index 0..255 into the editor's palette.
inline const CLI::Validator paletteIndex = CLI::Range(0, 255).name("INDEX");

// "transparent", or a palette index.
inline const CLI::Validator transparentOrIndex(
    [](const std::string& value) {
        if (value == "transparent" || paletteIndex(std::string(value)).empty()) return std::string();
        return "'" + value + "' is neither 'transparent' nor a palette index 0-255";
    },
    "transparent|INDEX");

}  // namespace pavmap
