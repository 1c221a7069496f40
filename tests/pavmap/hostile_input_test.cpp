// Files a stranger may hand pavmap, each made here: FIFOs and devices where a
// file belongs, files that never end or are far too large, JSON and XML nested
// far beyond any map, PNGs of a few bytes that declare huge images, and layer
// data that inflates without end. Each is refused at once with status 1 and
// one line naming the file that is wrong, nothing is written, and this holds
// with the program's address space limited to 256 MiB. A program that waits
// for ever is stopped by the test's own time limit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "map_files.h"
#include "map_fixtures.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace pavmap_test;

void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void fifo(const fs::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path.string());
}

// A file of `bytes` zero bytes that takes no room on the disk.
void sparse(const fs::path& path, std::uintmax_t bytes) {
    put(path, "");
    fs::resize_file(path, bytes);
}

std::string repeated(const std::string& part, std::size_t n) {
    std::string text;
    text.reserve(part.size() * n);
    for (std::size_t k = 0; k < n; ++k) text += part;
    return text;
}

constexpr std::size_t deep = 100000;

// `deep` arrays, one inside the other.
std::string nestedJson() { return std::string(deep, '[') + std::string(deep, ']'); }

std::string chunk(const char* type, const std::string& data) {
    std::string out;
    for (int shift : {24, 16, 8, 0}) out += char(data.size() >> shift & 0xff);
    const std::string body = type + data;
    out += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int shift : {24, 16, 8, 0}) out += char(crc >> shift & 0xff);
    return out;
}

// A PNG of a few bytes that declares an 8-bit RGBA image of w x h pixels and
// holds hardly any of its data.
std::string pngDeclaring(std::uint32_t w, std::uint32_t h, bool interlaced) {
    std::string header;
    for (std::uint32_t v : {w, h})
        for (int shift : {24, 16, 8, 0}) header += char(v >> shift & 0xff);
    header += std::string{8, 6, 0, 0, char(interlaced ? 1 : 0)};
    const std::string some = packed(std::string(64, '\0'), false);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", some) + chunk("IEND", "");
}

// `bytes` zero bytes packed with zlib or gzip, without ever holding them.
std::string bomb(std::size_t bytes, bool gzip) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (std::size_t fed = 0; fed <= bytes; fed += zeros.size()) {
        const bool last = fed + zeros.size() > bytes;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = uInt(last ? bytes - fed : zeros.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (last) break;
    }
    deflateEnd(&z);
    return out;
}

const std::string csvData = "<data encoding=\"csv\">1,2,0,4,3,1</data>";

// The four-tile sheet and a 3 x 2 map of it named `name`.
void mapWith(const fs::path& dir, const std::string& name, const std::string& text) {
    writePng(dir / "four.png", fourTileSheet());
    put(dir / name, text);
}

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;  // the files, in the test's folder
    std::vector<std::string> args;
    std::string message;  // the whole of standard error
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

const std::string nests = ": its JSON values nest more than 256 deep, far more than a Tiled map's\n";
const std::string tooLarge = ": larger than the 64 MiB a map or tileset file may be\n";

std::vector<Hostile> cases() {
    return {
        // Where a file belongs, something that is no file
        {"SheetIsAFifo", [](const fs::path& d) { fifo(d / "s.png"); },
         {"import", "s.png", "--tile", "2x2"}, "pavmap: s.png: not a regular file\n"},
        {"MapIsAFifo", [](const fs::path& d) { fifo(d / "m.tmx"); },
         {"import", "m.tmx"}, "pavmap: m.tmx: not a regular file\n"},
        {"TsxIsAFifo",
         [](const fs::path& d) {
             mapWith(d, "m.tmx", tmx(3, 2, "<tileset firstgid=\"1\" source=\"t.tsx\"/>", csvData));
             fifo(d / "t.tsx");
         },
         {"import", "m.tmx"}, "pavmap: t.tsx: not a regular file\n"},
        {"TsjIsAFifo",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"t.tsj\"}", "\"data\":[1,2,0,4,3,1]"));
             fifo(d / "t.tsj");
         },
         {"import", "m.tmj"}, "pavmap: t.tsj: not a regular file\n"},
        {"TilesetImageIsAFifo",
         [](const fs::path& d) {
             mapWith(d, "m.tmx", tmx(3, 2, tmxTileset("f.png"), csvData));
             fifo(d / "f.png");
         },
         {"import", "m.tmx"}, "pavmap: f.png: not a regular file\n"},
        {"WorldIsAFifo", [](const fs::path& d) { fifo(d / "w.wld"); },
         {"render", "w.wld"}, "pavmap: w.wld: not a regular file\n"},
        {"TileSetIsAFifo",
         [](const fs::path& d) {
             writeWld(d / "w.wld", "t.til", 2, 2, {0, 0, 0, 0});
             fifo(d / "t.til");
         },
         {"render", "w.wld"}, "pavmap: t.til: not a regular file\n"},
        {"MapIsADevice", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "m.tmj"); },
         {"import", "m.tmj"}, "pavmap: m.tmj: not a regular file\n"},
        {"SheetIsAFolder", [](const fs::path& d) { fs::create_directory(d / "s.png"); },
         {"import", "s.png", "--tile", "2x2"}, "pavmap: s.png: not a regular file\n"},
        {"TilesetFileIsDevZero",
         [](const fs::path& d) {
             mapWith(d, "m.tmx", tmx(3, 2, "<tileset firstgid=\"1\" source=\"/dev/zero\"/>", csvData));
         },
         {"import", "m.tmx"}, "pavmap: /dev/zero: not a regular file\n"},

        // Where an output belongs, something that is no file: refused before
        // any work, never "cannot write: Invalid argument"
        {"OutputIsAFifo",
         [](const fs::path& d) {
             writeWld(d / "w.wld", "t.til", 2, 2, {0, 0, 0, 0});
             fifo(d / "out.png");
         },
         {"render", "w.wld", "-o", "out.png"}, "pavmap: out.png: not a regular file\n"},
        {"OutputIsDevFull",
         [](const fs::path& d) { mapWith(d, "m.tmx", tmx(3, 2, tmxTileset("four.png"), csvData)); },
         {"import", "m.tmx", "-o", "/dev/full"}, "pavmap: /dev/full: not a regular file\n"},
        {"OutputIsALinkToADevice",
         [](const fs::path& d) {
             put(d / "s.png", "");
             fs::create_symlink("/dev/full", d / "s.til");
         },
         {"import", "s.png", "--tile", "2x2", "-o", "s.til"}, "pavmap: s.til: not a regular file\n"},
        {"OutputNamesAFolder",
         [](const fs::path& d) {
             writeWld(d / "w.wld", "t.til", 2, 2, {0, 0, 0, 0});
             fs::create_directory(d / "adir");
         },
         {"resize", "w.wld", "--size", "3x3", "-o", "adir/"}, "pavmap: adir/: is a folder, not a file\n"},
        {"OutputEndsInASeparator",
         [](const fs::path& d) { writeWld(d / "w.wld", "t.til", 2, 2, {0, 0, 0, 0}); },
         {"render", "w.wld", "-o", "nodir/"}, "pavmap: nodir/: is a folder, not a file\n"},

        // Text far too large
        {"MapOf70MiB", [](const fs::path& d) { sparse(d / "m.tmx", 70u << 20); },
         {"import", "m.tmx"}, "pavmap: m.tmx" + tooLarge},
        {"TilesetFileOf70MiB",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"big.tsj\"}", "\"data\":[1,2,0,4,3,1]"));
             sparse(d / "big.tsj", 70u << 20);
         },
         {"import", "m.tmj"}, "pavmap: big.tsj" + tooLarge},

        // Nesting
        {"JsonNestedWhereANumberBelongs",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, tmjTileset("four.png"), "\"data\":[1,2,0,4,3,1]"));
             std::string text = test_support::readText(d / "m.tmj");
             text.replace(text.find("\"width\":3"), 9, "\"width\":" + nestedJson());
             put(d / "m.tmj", text);
         },
         {"import", "m.tmj"}, "pavmap: m.tmj" + nests},
        {"JsonNestedInACell",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, tmjTileset("four.png"), "\"data\":[1," + nestedJson() + ",0,4,3,1]"));
         },
         {"import", "m.tmj"}, "pavmap: m.tmj" + nests},
        {"JsonTilesetNested",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, "{\"firstgid\":1,\"source\":\"t.tsj\"}", "\"data\":[1,2,0,4,3,1]"));
             put(d / "t.tsj", "{\"tilewidth\":" + nestedJson() + "}");
         },
         {"import", "m.tmj"}, "pavmap: t.tsj" + nests},
        {"XmlNested",
         [](const fs::path& d) {
             mapWith(d, "m.tmx", tmx(3, 2, tmxTileset("four.png") + repeated("<g>", deep) + repeated("</g>", deep),
                                     csvData));
         },
         {"import", "m.tmx"},
         "pavmap: m.tmx: its XML elements nest more than 256 deep, far more than a Tiled map's\n"},

        // Images declared far larger than their data
        {"InterlacedPngOfTheLargestSize",
         [](const fs::path& d) { put(d / "s.png", pngDeclaring(1000000, 1000000, true)); },
         {"import", "s.png", "--tile", "250x250"},
         "pavmap: s.png: an interlaced image of 1000000 x 1000000 pixels takes 3814697 MiB to decode, "
         "more than the 128 MiB an import uses (save it without interlacing)\n"},
        {"PngOfTheLargestSize",
         [](const fs::path& d) { put(d / "s.png", pngDeclaring(1000000, 1000000, false)); },
         {"import", "s.png", "--tile", "250x250"},
         "pavmap: s.png: holds 16000000 tiles of 250 x 250, more than the 65535 a tile set holds\n"},
        {"PngOfOneRowOfTheLargestTiles",
         [](const fs::path& d) { put(d / "s.png", pngDeclaring(999855, 255, false)); },
         {"import", "s.png", "--tile", "255x255"},
         "pavmap: s.png: a row of 3921 tiles of 255 x 255 takes 243 MiB, more than the 128 MiB an "
         "import uses\n"},
        {"PngPastWhatLibpngTakes",
         [](const fs::path& d) { put(d / "s.png", pngDeclaring(0x7fffffff, 0x7fffffff, true)); },
         {"import", "s.png", "--tile", "2x2"}, "pavmap: s.png: Invalid IHDR data\n"},
        {"PngWhoseDataEndsEarly",
         [](const fs::path& d) { put(d / "s.png", pngDeclaring(4096, 4080, false)); },
         {"import", "s.png", "--tile", "16x16"}, "pavmap: s.png: Not enough image data\n"},

        // Layer data that inflates far beyond the map
        {"ZlibBomb",
         [](const fs::path& d) {
             mapWith(d, "m.tmx", tmx(3, 2, tmxTileset("four.png"),
                                     "<data encoding=\"base64\" compression=\"zlib\">" +
                                         base64(bomb(std::size_t(512) << 20, false)) + "</data>"));
         },
         {"import", "m.tmx"}, "pavmap: m.tmx: layer \"ground\": the zlib data holds more than 6 cells\n"},
        {"GzipBomb",
         [](const fs::path& d) {
             mapWith(d, "m.tmj", tmj(3, 2, tmjTileset("four.png"),
                                     "\"encoding\":\"base64\",\"compression\":\"gzip\",\"data\":\"" +
                                         base64(bomb(std::size_t(512) << 20, true)) + "\""));
         },
         {"import", "m.tmj"}, "pavmap: m.tmj: layer \"ground\": the gzip data holds more than 6 cells\n"},
    };
}

// Every entry of a folder and what it is, files by their bytes; FIFOs and
// links are listed, never opened.
std::map<std::string, std::string> listing(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        const std::string name = item.path().lexically_relative(dir).string();
        if (item.is_symlink()) entries[name] = "<link>";
        else if (item.is_fifo()) entries[name] = "<fifo>";
        else if (item.is_directory()) entries[name] = "<folder>";
        else entries[name] = std::to_string(item.file_size()) + ":" +
                             (item.file_size() < (1u << 20) ? test_support::readText(item.path()) : "");
    }
    return entries;
}

class HostileInput : public testing::TestWithParam<Hostile> {};

TEST_P(HostileInput, IsRefusedAtOnceNamingTheFile) {
    const Hostile& c = GetParam();
    test_support::ScratchDir dir("pavmap-hostile");
    c.make(dir.path());
    const auto before = listing(dir.path());
    test_support::RunOptions options;
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer reserves terabytes of address space for itself.
    options.addressSpaceLimit = rlim_t(256) << 20;
#endif
    const auto run = test_support::runProgram(PAVMAP_PATH, c.args, dir.path(), options);
    EXPECT_EQ(run.errors, c.message);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(listing(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInput, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Hostile>& info) { return info.param.name; });

}  // namespace
