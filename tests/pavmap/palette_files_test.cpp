// pavmap palette: every format read back by its published layout, and where a
// program reads it without a display (GIMP for its palette text, ImageMagick
// for the swatch), that program must find the editor's 256 colours in order.
#include <gtest/gtest.h>

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/palette.h"
#include "map_files.h"
#include "support/scratch_dir.h"

namespace pavmap_test {
namespace {

using Colour = std::array<int, 3>;

struct PaletteRead {
    std::vector<Colour> colours;
    std::vector<std::string> names;  // for formats that name entries
};

// The editor's colours as its window shows them: each 6-bit component c
// widened to the nearest 8-bit value, c * 255 / 63 rounded.
std::vector<Colour> windowColours() {
    std::vector<Colour> colours;
    for (int i = 0; i < 256; ++i) {
        Colour c;
        for (int k = 0; k < 3; ++k) c[k] = int(std::lround(builtinPalette[3 * i + k] * 255.0 / 63));
        colours.push_back(c);
    }
    return colours;
}

std::string expectedName(int i) { return "Index " + std::to_string(i); }

// GIMP palette: "GIMP Palette", then header lines "Name:", "Columns:" and
// comments "#", then "R G B" with an optional name after white space.
PaletteRead readGpl(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "GIMP Palette");
    PaletteRead read;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 ||
            line.rfind("Columns:", 0) == 0)
            continue;
        std::istringstream fields(line);
        Colour c;
        fields >> c[0] >> c[1] >> c[2];
        EXPECT_FALSE(fields.fail()) << line;
        std::string name;
        std::getline(fields >> std::ws, name);
        read.colours.push_back(c);
        read.names.push_back(name);
    }
    return read;
}

// JASC palette: "JASC-PAL", "0100", the count, then "R G B" a line, CR LF.
PaletteRead readJasc(const std::string& path) {
    const std::string text = readText(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    PaletteRead read;
    if (lines.size() < 3) return read;
    EXPECT_EQ(lines[0], "JASC-PAL");
    EXPECT_EQ(lines[1], "0100");
    EXPECT_EQ(std::stoul(lines[2]), lines.size() - 3);
    for (std::size_t i = 3; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        Colour c;
        fields >> c[0] >> c[1] >> c[2];
        EXPECT_TRUE(fields && fields.eof()) << lines[i];
        read.colours.push_back(c);
    }
    return read;
}

// Adobe colour table: 256 RGB triples, 768 bytes, optionally followed by a
// 16-bit count and a 16-bit transparent index.
PaletteRead readAct(const std::string& path) {
    const Bytes bytes = readBytes(path);
    EXPECT_TRUE(bytes.size() == 768 || bytes.size() == 772) << bytes.size();
    std::size_t count = 256;
    if (bytes.size() == 772) count = std::size_t(bytes[768]) << 8 | bytes[769];
    PaletteRead read;
    for (std::size_t i = 0; i < count && 3 * i + 2 < bytes.size(); ++i)
        read.colours.push_back({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
    return read;
}

// One "rrggbb" a line.
PaletteRead readHex(const std::string& path) {
    std::ifstream in(path);
    PaletteRead read;
    for (std::string line; std::getline(in, line);) {
        EXPECT_EQ(line.size(), 6u) << line;
        EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
        const unsigned long v = std::stoul(line, nullptr, 16);
        read.colours.push_back({int(v >> 16), int(v >> 8 & 255), int(v & 255)});
    }
    return read;
}

std::uint32_t bigEndian(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The swatch by the PNG chunk layout: a 16 x 16 picture of 8-bit palette
// indices whose pixel k, unfiltered, is index k; what it reads is the PLTE
// colour of each pixel in turn.
PaletteRead readSwatch(const std::string& path) {
    const Bytes b = readBytes(path);
    PaletteRead read;
    Bytes plte, idat;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = bigEndian(b, at);
        const std::string type(b.begin() + std::ptrdiff_t(at + 4), b.begin() + std::ptrdiff_t(at + 8));
        const auto data = b.begin() + std::ptrdiff_t(at + 8);
        if (type == "IHDR") {
            EXPECT_EQ(bigEndian(b, at + 8), 16u);
            EXPECT_EQ(bigEndian(b, at + 12), 16u);
            EXPECT_EQ(b[at + 16], 8);  // bit depth
            EXPECT_EQ(b[at + 17], 3);  // palette colour
        }
        if (type == "PLTE") plte.assign(data, data + length);
        if (type == "IDAT") idat.insert(idat.end(), data, data + length);
        at += 12 + length;
    }
    EXPECT_EQ(plte.size(), 768u);
    Bytes pixels(16 * 17);
    uLongf size = uLongf(pixels.size());
    EXPECT_EQ(uncompress(pixels.data(), &size, idat.data(), uLong(idat.size())), Z_OK);
    EXPECT_EQ(size, pixels.size());
    for (int y = 0; y < 16; ++y) {
        EXPECT_EQ(pixels[std::size_t(y) * 17], 0) << "row " << y << " is filtered";
        for (int x = 0; x < 16; ++x) {
            const std::size_t k = pixels[std::size_t(y) * 17 + 1 + std::size_t(x)];
            EXPECT_EQ(k, std::size_t(y * 16 + x));
            if (3 * k + 2 < plte.size())
                read.colours.push_back({plte[3 * k], plte[3 * k + 1], plte[3 * k + 2]});
        }
    }
    return read;
}

struct FormatCase {
    const char* extension;
    PaletteRead (*read)(const std::string& path);
    bool named;
};

class PaletteFile : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PaletteFile, HoldsTheWindowsColoursInIndexOrderByItsPublishedLayout) {
    test_support::ScratchDir dir{"pavmap-palette"};
    const std::string name = std::string("pavonel") + GetParam().extension;
    const auto run = runPavmap(dir.path(), {"palette", "-o", name});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output + run.errors, "");
    const PaletteRead read = GetParam().read(dir / name);
    EXPECT_EQ(read.colours, windowColours());
    if (GetParam().named) {
        ASSERT_EQ(read.names.size(), 256u);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(read.names[std::size_t(i)], expectedName(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PaletteFile,
                         ::testing::Values(FormatCase{".gpl", readGpl, true},
                                           FormatCase{".pal", readJasc, false},
                                           FormatCase{".act", readAct, false},
                                           FormatCase{".hex", readHex, false},
                                           FormatCase{".png", readSwatch, false}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

TEST(PaletteFile, DefaultsToGimpTextAndRefusesAnUnknownExtension) {
    test_support::ScratchDir dir{"pavmap-palette"};
    ASSERT_EQ(runPavmap(dir.path(), {"palette"}).status, 0);
    EXPECT_EQ(readGpl(dir / "pavonel.gpl").colours, windowColours());
    const auto bad = runPavmap(dir.path(), {"palette", "-o", "colours.txt"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.errors.find("'colours.txt' ends in none of"), std::string::npos) << bad.errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "colours.txt"));
}

// GIMP in batch mode, with a settings folder of its own in the scratch
// folder, loads our palette from its palettes folder and writes every entry's
// colour and name, one a line, as "R G B NAME".
TEST(PaletteJudges, GimpReadsTheEditorsColoursAndNames) {
    test_support::ScratchDir dir{"pavmap-gimp"};
    const std::string settings = dir / "gimp";
    for (const char* data : {"palettes", "brushes", "gradients", "patterns", "fonts", "tool-presets"})
        std::filesystem::create_directories(settings + "/" + data);
    ASSERT_EQ(runPavmap(dir.path(), {"palette", "-o", "gimp/palettes/pavonel.gpl"}).status, 0);
    const std::string script =
        "(let* ((v (cadr (gimp-palette-get-colors \"Pavonel\")))"
        "       (port (open-output-file \"" + (dir / "read.txt") + "\")))"
        "  (let loop ((i 0))"
        "    (when (< i (vector-length v))"
        "      (let ((c (vector-ref v i)))"
        "        (display (car c) port) (display \" \" port)"
        "        (display (cadr c) port) (display \" \" port)"
        "        (display (caddr c) port) (display \" \" port)"
        "        (display (car (gimp-palette-entry-get-name \"Pavonel\" i)) port)"
        "        (newline port))"
        "      (loop (+ i 1))))"
        "  (close-output-port port))";
    test_support::RunOptions options;
    options.environment = {"HOME=" + dir.path().string(), "GIMP2_DIRECTORY=" + settings,
                           "XDG_RUNTIME_DIR=" + dir.path().string(), "TMPDIR=" + dir.path().string()};
    const auto gimp = test_support::runProgram(
        GIMP_CONSOLE_PATH, {"-i", "-n", "-f", "--no-shm", "-b", script, "-b", "(gimp-quit 0)"},
        dir.path(), options);
    ASSERT_EQ(gimp.status, 0) << gimp.errors;
    std::ifstream in(dir / "read.txt");
    std::vector<Colour> colours;
    int i = 0;
    for (std::string line; std::getline(in, line); ++i) {
        std::istringstream fields(line);
        Colour c;
        std::string name;
        fields >> c[0] >> c[1] >> c[2];
        std::getline(fields >> std::ws, name);
        colours.push_back(c);
        EXPECT_EQ(name, expectedName(i));
    }
    EXPECT_EQ(colours, windowColours()) << gimp.errors;
}

// ImageMagick lists the swatch's pixels as "x,y: (r,g,b) ..." lines.
TEST(PaletteJudges, ImageMagickReadsEntryKAtPixelK) {
    test_support::ScratchDir dir{"pavmap-magick"};
    ASSERT_EQ(runPavmap(dir.path(), {"palette", "-o", "swatch.png"}).status, 0);
    const auto magick = test_support::runProgram(IMAGEMAGICK_CONVERT_PATH,
                                                 {"swatch.png", "txt:-"}, dir.path());
    ASSERT_EQ(magick.status, 0) << magick.errors;
    std::istringstream lines(magick.output);
    std::vector<Colour> colours(256, Colour{-1, -1, -1});
    int seen = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        int x, y;
        Colour c;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &c[0], &c[1], &c[2]), 5)
            << line;
        ASSERT_TRUE(x >= 0 && x < 16 && y >= 0 && y < 16) << line;
        colours[std::size_t(y * 16 + x)] = c;
        ++seen;
    }
    EXPECT_EQ(seen, 256);
    EXPECT_EQ(colours, windowColours());
}

}  // namespace
}  // namespace pavmap_test
