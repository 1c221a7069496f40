// Draws Pavonel's icon in the editor's own palette: a dark rounded square
// holding a corner of a world (water, a beach, grass and a tree, three cells
// by three) with the editor's white highlight round the middle cell.
//
//   make_icons <directory>   writes <directory>/<N>x<N>/apps/pavonel.png for
//                            each size of the hicolor theme used here, and
//                            <directory>/scalable/apps/pavonel.svg
//
// Every pixel is the palette entry of the shape under the pixel's centre, so
// the pictures are indexed in the palette as pavmap writes them, outside the
// rounded square transparent. The SVG draws the same shapes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/palette.h"
#include "pavmap/files/failure.h"
#include "pavmap/png/indexed_png.h"

namespace {

// Palette entries (see formats/palette.cpp).
constexpr std::uint8_t outside = 224;    // one of the eight blacks, made transparent
constexpr std::uint8_t frame = 159;      // the darkest blue
constexpr std::uint8_t water = 146;
constexpr std::uint8_t sand = 67;
constexpr std::uint8_t grass = 101;
constexpr std::uint8_t tree = 108;
constexpr std::uint8_t highlight = 15;   // white, as the editor outlines a cell

// Shapes in a square of side 1. The frame has rounded corners; the world's
// cells lie on a 3 x 3 grid inside it.
constexpr double frameInset = 1.0 / 32;
constexpr double frameRadius = 5.0 / 32;
constexpr double gridStart = 4.0 / 32;
constexpr double cell = 8.0 / 32;
constexpr std::uint8_t world[3][3] = {
    {water, water, sand},
    {water, sand, grass},
    {sand, grass, tree},
};

bool insideFrame(double x, double y) {
    const double lo = frameInset + frameRadius, hi = 1 - frameInset - frameRadius;
    if (x < frameInset || x > 1 - frameInset || y < frameInset || y > 1 - frameInset) return false;
    const double cx = x < lo ? lo : x > hi ? hi : x;
    const double cy = y < lo ? lo : y > hi ? hi : y;
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= frameRadius * frameRadius;
}

// The entry at point (x, y); `line` is the highlight's width, at least a
// pixel at every size.
std::uint8_t entryAt(double x, double y, double line) {
    if (!insideFrame(x, y)) return outside;
    const double gx = (x - gridStart) / cell, gy = (y - gridStart) / cell;
    if (gx < 0 || gy < 0 || gx >= 3 || gy >= 3) return frame;
    // The highlight: a ring on the middle cell's border, half inside it.
    const double inner = line / 2 / cell;
    const bool nearBox = gx > 1 - inner && gx < 2 + inner && gy > 1 - inner && gy < 2 + inner;
    const bool insideBox = gx > 1 + inner && gx < 2 - inner && gy > 1 + inner && gy < 2 - inner;
    if (nearBox && !insideBox) return highlight;
    return world[int(gy)][int(gx)];
}

void writePng(const std::string& path, unsigned size) {
    pavmap::OutputFile file(path, {});
    pavmap::IndexedPng png(file, size, size, outside);
    const double line = std::max(1.0, size / 32.0) / size;
    std::vector<std::uint8_t> row(size);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x)
            row[x] = entryAt((x + 0.5) / size, (y + 0.5) / size, line);
        png.writeRow(row.data());
    }
    png.finish();
    file.commit();
}

std::string colour(std::uint8_t entry) {
    const auto rgb = palette::widened(builtinPalette);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[3 * entry], rgb[3 * entry + 1],
                  rgb[3 * entry + 2]);
    return text;
}

void writeSvg(const std::string& path) {
    // The unit square drawn on a canvas of 256 units.
    auto u = [](double v) { return std::to_string(int(v * 256 + 0.5)); };
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    svg += "  <rect x=\"" + u(frameInset) + "\" y=\"" + u(frameInset) + "\" width=\"" +
           u(1 - 2 * frameInset) + "\" height=\"" + u(1 - 2 * frameInset) + "\" rx=\"" +
           u(frameRadius) + "\" fill=\"" + colour(frame) + "\"/>\n";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            svg += "  <rect x=\"" + u(gridStart + c * cell) + "\" y=\"" + u(gridStart + r * cell) +
                   "\" width=\"" + u(cell) + "\" height=\"" + u(cell) + "\" fill=\"" +
                   colour(world[r][c]) + "\"/>\n";
    svg += "  <rect x=\"" + u(gridStart + cell) + "\" y=\"" + u(gridStart + cell) +
           "\" width=\"" + u(cell) + "\" height=\"" + u(cell) + "\" fill=\"none\" stroke=\"" +
           colour(highlight) + "\" stroke-width=\"8\"/>\n";
    svg += "</svg>\n";
    std::ofstream out(path, std::ios::binary);
    out << svg;
    out.close();
    if (!out) pavmap::fail(path, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <directory>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    try {
        for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u}) {
            const std::string name = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::create_directories(dir / name / "apps");
            writePng((dir / name / "apps" / "pavonel.png").string(), size);
        }
        std::filesystem::create_directories(dir / "scalable" / "apps");
        writeSvg((dir / "scalable" / "apps" / "pavonel.svg").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_icons: %s\n", e.what());
        return 1;
    }
    return 0;
}
