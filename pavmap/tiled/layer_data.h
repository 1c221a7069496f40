// The cells of a Tiled tile layer as written in its data: comma-separated
// numbers, or base64 of little-endian 32-bit ids, raw or compressed with zlib
// or gzip. Each decoder checks that exactly `cells` ids are there and throws
// Failure with `where` (the file and the layer) in front of the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pavmap {

std::vector<std::uint32_t> csvIds(std::string_view text, std::size_t cells,
                                  const std::string& where);

// `compression` is "" (none), "zlib" or "gzip"; anything else is refused.
std::vector<std::uint32_t> base64Ids(std::string_view text, std::string_view compression,
                                     std::size_t cells, const std::string& where);

// The bytes that a base64 text stands for (blanks and line breaks skipped);
// false for a text that is not base64.
bool decodeBase64(std::string_view text, std::string& bytes);

}  // namespace pavmap
