#include "pavmap/tiled/layer_data.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "pavmap/files/failure.h"
#include "pavmap/tiled/tiled_map.h"

namespace pavmap {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

[[noreturn]] void refuse(const std::string& where, const std::string& what) {
    throw Failure(where + ": " + what);
}

std::string countText(std::size_t found, std::size_t cells) {
    return "the layer data holds " + std::to_string(found) + " cells, the layer has " +
           std::to_string(cells);
}

// Inflates a zlib or gzip stream, which must come to exactly `size` bytes.
std::string inflateExactly(const std::string& packed, bool gzip, std::size_t size,
                           const std::string& where) {
    z_stream z{};
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) refuse(where, "out of memory");
    // One byte more than expected shows data that is too long.
    std::string out(size + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int status;
    do status = inflate(&z, Z_FINISH);
    while (status == Z_OK);
    const std::size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    const char* name = gzip ? "gzip" : "zlib";
    if (status == Z_BUF_ERROR && produced == out.size())
        refuse(where, std::string("the ") + name + " data holds more than " +
                          std::to_string(size / 4) + " cells");
    if (status != Z_STREAM_END)
        refuse(where, std::string("the layer data is not valid ") + name + " data" +
                          (z.msg ? std::string(" (") + z.msg + ")" : std::string()));
    if (produced != size) refuse(where, countText(produced / 4, size / 4) +
                                            (produced % 4 ? " and a stray part of one" : ""));
    out.resize(size);
    return out;
}

// Whether the whole of `text` is a decimal number, as from_chars reads one (no
// leading '+' or blank, no hexadecimal), and which. Through strtod, since the
// browser build's C++ library has no from_chars for floating point.
bool decimalNumber(const std::string& text, double& number) {
    if (text.empty() || text[0] == '+' || isBlank(text[0]) ||
        text.find_first_of("xX") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    number = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size();
}

// Why an item of CSV data is no tile id: a number is told by what it is
// short of, anything else is quoted.
std::string notTileId(const std::string& text) {
    double number = 0;
    if (decimalNumber(text, number) && std::isfinite(number))
        return numberProblem(number, text);
    return "is " + quoted(text) + ", not a tile id";
}

}  // namespace

std::vector<std::uint32_t> csvIds(std::string_view text, std::size_t cells,
                                  const std::string& where) {
    std::vector<std::uint32_t> ids;
    ids.reserve(cells);
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::uint32_t id = 0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), id);
        const std::size_t stop = std::min(text.find_first_of(", \t\r\n", i), text.size());
        if (error != std::errc() || std::size_t(end - text.data()) != stop) {
            // A whole number written otherwise (30.0, 3e1, -0) is that number.
            const std::string item(text.substr(i, stop - i));
            double number = 0;
            if (!decimalNumber(item, number) || !std::isfinite(number) ||
                !numberProblem(number, item).empty())
                refuse(where, "cell " + std::to_string(ids.size()) + " of the layer data " +
                                  notTileId(item));
            id = std::uint32_t(number);
        }
        ids.push_back(id);
        if (ids.size() > cells) break;
        i = stop;
        skipBlanks();
        if (i < text.size()) {
            if (text[i] != ',')
                refuse(where, "a comma is missing after cell " + std::to_string(ids.size() - 1) +
                                  " of the layer data");
            ++i;
            skipBlanks();
            // A comma after the last number is allowed.
        }
    }
    if (ids.size() != cells)
        refuse(where, ids.size() > cells ? "the layer data holds more than " +
                                               std::to_string(cells) + " cells"
                                         : countText(ids.size(), cells));
    return ids;
}

bool decodeBase64(std::string_view text, std::string& bytes) {
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[std::uint8_t(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    bytes.clear();
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int held = 0, padding = 0;
    for (char c : text) {
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = table[std::uint8_t(c)];
        if (v < 0 || padding) return false;  // data after the padding is not base64
        bits = bits << 6 | std::uint32_t(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(char(bits >> held & 0xff));
        }
    }
    // What is left over must be the zero bits of a partial group, and the
    // padding, if any, must complete the group.
    if (held >= 6 || (bits & ((1u << held) - 1)) != 0) return false;
    return padding == 0 || padding == held / 2;
}

std::vector<std::uint32_t> base64Ids(std::string_view text, std::string_view compression,
                                     std::size_t cells, const std::string& where) {
    if (compression != "" && compression != "zlib" && compression != "gzip")
        refuse(where, "layer data compressed with " + quoted(std::string(compression)) +
                          " (only zlib and gzip are supported)");
    std::string bytes;
    if (!decodeBase64(text, bytes)) refuse(where, "the layer data is not valid base64");
    if (compression != "") bytes = inflateExactly(bytes, compression == "gzip", 4 * cells, where);
    if (bytes.size() != 4 * cells)
        refuse(where, countText(bytes.size() / 4, cells) +
                          (bytes.size() % 4 ? " and a stray part of one" : ""));
    std::vector<std::uint32_t> ids(cells);
    for (std::size_t k = 0; k < cells; ++k) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4 * k;
        ids[k] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                 std::uint32_t(p[3]) << 24;
    }
    return ids;
}

}  // namespace pavmap
