// Checks of command-line values that name an entry of the palette.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace pavmap {

// An index 0..255 into the editor's palette.
inline const CLI::Validator paletteIndex = CLI::Range(0, 255).name("INDEX");

// "transparent" (nothing), or a palette index; throws CLI::ValidationError
// for any other text.
inline std::optional<std::uint8_t> transparentOrIndex(const std::string& value) {
    if (value == "transparent") return std::nullopt;
    unsigned index = 0;
    const char* last = value.data() + value.size();
    const auto [end, error] = std::from_chars(value.data(), last, index);
    if (value.empty() || error != std::errc() || end != last || index > 255)
        throw CLI::ValidationError("--empty", "'" + value +
                                                  "' is neither 'transparent' nor a palette index 0-255");
    return std::uint8_t(index);
}

}  // namespace pavmap
