/*
 * Builds import inputs in memory: a sheet of four tiles, the TIL bytes it should turn into, and
 * Tiled maps in XML and JSON. Layer data starts as a list of ids and becomes either csv text or
 * idBytes, optionally packed, then base64. Texts are joined without escaping or checks, so a test
 * can slip in broken pieces.
 */
#include "map_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "formats/palette.h"

namespace pavmap_test {

// Four bytes an id, lowest first: 258 becomes 2, 1, 0, 0.
std::string idBytes(const std::vector<std::uint32_t>& ids) {
    std::string bytes;
    for (std::uint32_t id : ids)
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char(id >> shift & 0xff));
    return bytes;
}

std::string base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Going through uint8_t stops a byte above 127 from being sign-extended over the rest of
        // the group.
        std::uint32_t group = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) group |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) group |= std::uint8_t(bytes[i + 2]);
        // n bytes give n + 1 characters, padded to 4.
        const std::size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
        for (std::size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? alphabet[group >> (18 - 6 * k) & 63] : '=');
    }
    return out;
}

std::string packed(const std::string& bytes, bool gzip) {
    z_stream z{};
    // Window bits of 15 select a zlib wrapper; adding 16 selects gzip.
    if (deflateInit2(&z, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // With room for the worst case, a single deflate call must reach the end of the stream; the
    // spare bytes are cut off afterwards.
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string csv(const std::vector<std::uint32_t>& ids) {
    std::string out;
    for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
    return out;
}

PngPicture fourTileSheet() {
    PngPicture p;
    p.colourType = PNG_COLOR_TYPE_PALETTE;
    p.width = p.height = 4;
    // The colours are the editor's own, so every index has a match in its palette.
    const auto rgb = palette::widened(builtinPalette);
    for (int i = 0; i < 256; ++i) p.palette.push_back({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    // Each pixel has its own index, 100 at the top left to 151 at the bottom right, so a tile cut
    // from the wrong place shows.
    for (std::uint16_t y = 0; y < 4; ++y)
        for (std::uint16_t x = 0; x < 4; ++x) p.samples.push_back(100 + 16 * y + x);
    return p;
}

std::vector<std::uint8_t> fourTileTil() {
    std::vector<std::uint8_t> til = {'T', 'I', 'L', 'E', ' ', 'F', 'I', 'L', 'E', 0, 0,
                                     0,   0,   0,   0,   0,   0,   1,   2,   2};
    for (int k = 0; k < 4; ++k) {
        // Tiles go left to right, then down: tile 1 starts at (2, 0) and holds 102, 103, 118, 119.
        // The formula has to stay in step with fourTileSheet.
        const int x = 2 * (k % 2), y = 2 * (k / 2);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) til.push_back(std::uint8_t(100 + 16 * (y + dy) + x + dx));
    }
    return til;
}

std::string tmx(std::uint32_t cols, std::uint32_t rows, const std::string& tileset,
                const std::string& data) {
    // The size goes to both map and layer. Tests replace exact pieces of this text, and one
    // expects an error at a given byte, so rewording it breaks them.
    const std::string w = std::to_string(cols), h = std::to_string(rows);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           w + "\" height=\"" + h + "\" tilewidth=\"2\" tileheight=\"2\" infinite=\"0\">\n" +
           tileset + "\n <layer id=\"1\" name=\"ground\" width=\"" + w + "\" height=\"" + h +
           "\">\n  " + data + "\n </layer>\n</map>\n";
}

std::string tmxTileset(const std::string& image, std::uint32_t firstId) {
    return " <tileset firstgid=\"" + std::to_string(firstId) +
           "\" name=\"four\" tilewidth=\"2\" tileheight=\"2\" tilecount=\"4\" columns=\"2\">\n"
           "  <image source=\"" + image + "\" width=\"4\" height=\"4\"/>\n </tileset>";
}

std::string tmj(std::uint32_t cols, std::uint32_t rows, const std::string& tileset,
                const std::string& layer) {
    // The layer text follows a comma, so it must hold at least one member.
    const std::string w = std::to_string(cols), h = std::to_string(rows);
    return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"renderorder\":\"right-down\","
           "\"infinite\":false,\"width\":" + w + ",\"height\":" + h +
           ",\"tilewidth\":2,\"tileheight\":2,\"tilesets\":[" + tileset +
           "],\"layers\":[{\"type\":\"tilelayer\",\"id\":1,\"name\":\"ground\",\"width\":" + w +
           ",\"height\":" + h + "," + layer + "}]}";
}

std::string tmjTileset(const std::string& image, std::uint32_t firstId) {
    return "{\"firstgid\":" + std::to_string(firstId) +
           ",\"name\":\"four\",\"tilewidth\":2,\"tileheight\":2,\"tilecount\":4,\"columns\":2,"
           "\"image\":\"" + image + "\",\"imagewidth\":4,\"imageheight\":4,\"margin\":0,\"spacing\":0}";
}

}  // namespace pavmap_test
