// Two sizes written as "AxB" on the command line: a tile's width and height,
// a world's columns and rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pavmap {

struct Dimensions {
    std::uint32_t a = 0, b = 0;
};

// "AxB" with A and B whole numbers from 1 to `most` and A * B at most
// `product`; nothing for any other text.
std::optional<Dimensions> parseDimensions(const std::string& text, std::uint32_t most,
                                          std::uint64_t product);

}  // namespace pavmap
