/*
 * Splits the text at its first "x" and reads each side as a decimal number that must fill its side
 * completely, so "16x8" gives 16 and 8 while "16x8x2", "16x" and "16 x8" give nothing.
 */
#include "pavmap/dimensions.h"

#include <charconv>

namespace pavmap {

std::optional<Dimensions> parseDimensions(const std::string& text, std::uint32_t most,
                                          std::uint64_t product) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto number = [most](const char* first, const char* last, std::uint32_t& n) {
        const auto [end, error] = std::from_chars(first, last, n);
        return first != last && *first != '+' && error == std::errc() && end == last && n >= 1 &&
               n <= most;
    };
    Dimensions d;
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 and pass the
    // limit.
    if (!number(text.data(), text.data() + x, d.a) ||
        !number(text.data() + x + 1, text.data() + text.size(), d.b) ||
        std::uint64_t(d.a) * d.b > product)
        return std::nullopt;
    return d;
}

}  // namespace pavmap
