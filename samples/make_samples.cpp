// Draws the demo tile set as an SPR sprite file (one 16 x 16 sprite per tile,
// in the editor palette's ramps) and writes a WLD world that uses its tiles.
//
//   make_samples <directory>   writes <directory>/demo.spr and <directory>/demo.wld
//
// pavconv then turns demo.spr into demo.til. Everything is drawn from fixed
// seeds, so every run writes the same bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int side = 16;
using Sprite = std::array<std::array<std::uint8_t, side>, side>;

// Palette ramps (index of the lightest entry; the ramp darkens upwards).
constexpr std::uint8_t greys = 16;    // 16..31
constexpr std::uint8_t reds = 32;     // 32..47
constexpr std::uint8_t oranges = 56;  // 56..63
constexpr std::uint8_t yellows = 64;  // 64..79
constexpr std::uint8_t greens = 96;   // 96..111
constexpr std::uint8_t cyans = 112;   // 112..127
constexpr std::uint8_t blues = 144;   // 144..159
constexpr std::uint8_t browns = 192;  // 192..223 skin to dark brown
constexpr std::uint8_t white = 15;

// A small fixed-seed generator, so that the textures are the same on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % std::uint32_t(n));
    }

private:
    std::uint32_t state;
};

Sprite speckled(std::uint8_t base, int spread, std::uint32_t seed) {
    Noise noise(seed);
    Sprite s{};
    for (auto& row : s)
        for (auto& p : row) p = std::uint8_t(base + noise.below(spread));
    return s;
}

void disc(Sprite& s, int cx, int cy, int r, std::uint8_t light, std::uint8_t dark) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= r * r)
                s[y][x] = (dx + dy < -r / 2) ? light : dark;
        }
}

// A pixel at a place the generator picks: column first, then row.
void dot(Sprite& s, Noise& noise, std::uint8_t c) {
    const int x = noise.below(side);
    const int y = noise.below(side);
    s[y][x] = c;
}

void box(Sprite& s, int x0, int y0, int x1, int y1, std::uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s[y][x] = c;
}

Sprite grass(std::uint32_t seed = 1) { return speckled(greens + 5, 4, seed); }

Sprite water(std::uint8_t base, std::uint32_t seed) {
    Sprite s = speckled(base, 2, seed);
    Noise noise(seed * 7);
    for (int k = 0; k < 4; ++k) {
        const int y = 2 + 4 * k, x = noise.below(10);
        for (int i = 0; i < 5; ++i) s[y][x + i] = cyans + 4;
    }
    return s;
}

Sprite flowers() {
    Sprite s = grass(2);
    Noise noise(5);
    const std::uint8_t petals[] = {12, 13, 14, white};
    for (int k = 0; k < 7; ++k) {
        const int x = 1 + noise.below(14), y = 1 + noise.below(14);
        s[y][x] = petals[k % 4];
        s[y - 1][x] = s[y + 1][x] = s[y][x - 1] = s[y][x + 1] = petals[(k + 2) % 4];
    }
    return s;
}

Sprite cobbles() {
    Sprite s{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool seam = y % 5 == 4 || (x + (y / 5) * 3) % 6 == 5;
            s[y][x] = seam ? greys + 13 : std::uint8_t(greys + 5 + (x * 7 + y * 3) % 3);
        }
    return s;
}

Sprite bricks() {
    Sprite s{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool mortar = y % 4 == 3 || (x + (y / 4 % 2) * 4) % 8 == 7;
            s[y][x] = mortar ? greys + 6 : std::uint8_t(reds + 6 + (x + y) % 3);
        }
    return s;
}

Sprite tree() {
    Sprite s = grass(3);
    box(s, 7, 10, 8, 15, browns + 20);
    box(s, 9, 10, 9, 15, browns + 26);
    disc(s, 8, 6, 6, greens + 2, greens + 9);
    s[4][6] = s[5][9] = s[8][5] = greens + 12;
    return s;
}

Sprite bush() {
    Sprite s = grass(4);
    disc(s, 5, 10, 4, greens + 4, greens + 11);
    disc(s, 11, 10, 4, greens + 4, greens + 11);
    disc(s, 8, 7, 4, greens + 3, greens + 10);
    s[6][7] = s[10][4] = s[9][12] = reds + 2;
    return s;
}

Sprite rock() {
    Sprite s = grass(6);
    disc(s, 8, 9, 6, greys + 4, greys + 10);
    box(s, 4, 14, 12, 15, greens + 10);
    s[6][6] = s[7][5] = greys + 1;
    return s;
}

// Sea at the top, a line of foam, then the beach.
Sprite shore() {
    Sprite s = speckled(yellows + 3, 3, 9);
    const Sprite w = water(blues + 2, 10);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int edge = 6 + (x % 5 == 0);
            if (y < edge) s[y][x] = w[y][x];
            else if (y == edge) s[y][x] = white;
        }
    return s;
}

Sprite snow() {
    Sprite s = speckled(greys, 3, 11);
    Noise noise(12);
    for (int k = 0; k < 10; ++k) dot(s, noise, white);
    return s;
}

Sprite lava() {
    Sprite s = speckled(reds + 2, 5, 13);
    Noise noise(14);
    for (int k = 0; k < 5; ++k) {
        const int x = noise.below(side);
        const int y = noise.below(side);
        disc(s, x, y, 2, yellows + 2, oranges + 3);
    }
    return s;
}

Sprite planks() {
    Sprite s{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            s[y][x] = x % 4 == 3 ? browns + 24 : std::uint8_t(browns + 12 + (y * 5 + x) % 3);
    s[2][1] = s[13][5] = s[7][9] = s[4][13] = greys + 12;  // nails
    return s;
}

Sprite door() {
    Sprite s = bricks();
    box(s, 3, 3, 12, 15, browns + 22);
    box(s, 4, 4, 11, 15, browns + 14);
    for (int y = 4; y < side; ++y) s[y][8] = browns + 22;
    s[10][10] = yellows + 1;
    return s;
}

Sprite roof() {
    Sprite s{};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = (x + (y / 4 % 2) * 2) % 4 - 2;
            const bool edge = y % 4 == 3 || dx * dx + (y % 4) * (y % 4) > 8;
            s[y][x] = edge ? reds + 12 : std::uint8_t(oranges + 4 + y % 4);
        }
    return s;
}

Sprite dirt() {
    Sprite s = speckled(browns + 15, 4, 15);
    Noise noise(16);
    for (int k = 0; k < 6; ++k) dot(s, noise, browns + 20);
    return s;
}

Sprite sand() {
    Sprite s = speckled(yellows + 3, 3, 17);
    Noise noise(18);
    for (int k = 0; k < 8; ++k) dot(s, noise, browns + 8);
    return s;
}

Sprite window() {
    Sprite s = bricks();
    box(s, 3, 3, 12, 11, browns + 22);
    box(s, 4, 4, 11, 10, cyans + 2);
    box(s, 7, 4, 8, 10, browns + 22);
    box(s, 4, 7, 11, 7, browns + 22);
    s[5][5] = white;
    return s;
}

// The tile numbers of the set, in file order.
enum Tile : std::uint8_t {
    tGrass, tFlowers, tWater, tDeepWater, tSand, tShore, tDirt, tCobbles, tBricks, tDoor,
    tWindow, tRoof, tTree, tBush, tRock, tPlanks, tSnow, tLava, tileCount
};

std::vector<Sprite> tileSet() {
    std::vector<Sprite> t(tileCount);
    t[tGrass] = grass();
    t[tFlowers] = flowers();
    t[tWater] = water(blues + 2, 7);
    t[tDeepWater] = water(blues + 8, 8);
    t[tSand] = sand();
    t[tShore] = shore();
    t[tDirt] = dirt();
    t[tCobbles] = cobbles();
    t[tBricks] = bricks();
    t[tDoor] = door();
    t[tWindow] = window();
    t[tRoof] = roof();
    t[tTree] = tree();
    t[tBush] = bush();
    t[tRock] = rock();
    t[tPlanks] = planks();
    t[tSnow] = snow();
    t[tLava] = lava();
    return t;
}

// A small world: a beach by the sea, a house with a path to a bridge over a
// river, snow and rocks in the north-east, a lava pool, and an empty corner in
// the south-east. The first 15 x 12 cells (the view with 16 x 16 tiles) show a
// little of everything.
constexpr int worldCols = 30;
constexpr int worldRows = 20;

std::vector<std::uint8_t> world() {
    std::vector<std::uint8_t> cells(worldCols * worldRows, tGrass);
    auto at = [&](int c, int r) -> std::uint8_t& { return cells[r * worldCols + c]; };
    Noise noise(42);
    for (int r = 0; r < worldRows; ++r)
        for (int c = 0; c < worldCols; ++c) {
            const int roll = noise.below(20);
            if (roll == 0) at(c, r) = tFlowers;
            else if (roll == 1) at(c, r) = tBush;
            else if (roll == 2) at(c, r) = tTree;
        }
    // The beach: the sea, its shore and the sand.
    for (int c = 0; c < 9; ++c) {
        at(c, 0) = tWater;
        at(c, 1) = tShore;
        at(c, 2) = tSand;
    }
    // The river, three cells wide with deep water in its middle, bending every
    // five rows.
    for (int r = 0; r < worldRows; ++r) {
        const int left = 9 + (r / 5) % 2;
        for (int c = left; c < left + 3; ++c) at(c, r) = c == left + 1 ? tDeepWater : tWater;
    }
    // Snow and rocks in the north-east.
    for (int r = 0; r < 6; ++r)
        for (int c = 12 + r / 2 + (r / 5) % 2; c < worldCols; ++c) at(c, r) = (c * 3 + r) % 7 ? tSnow : tRock;
    // The house: a roof over a brick wall with two windows and a door.
    for (int c = 1; c <= 5; ++c) {
        at(c, 4) = tRoof;
        at(c, 5) = tRoof;
        at(c, 6) = tBricks;
    }
    at(2, 6) = tWindow;
    at(4, 6) = tWindow;
    at(3, 6) = tDoor;
    // The path from the door to the bridge and beyond.
    at(3, 7) = tCobbles;
    at(3, 8) = tCobbles;
    for (int c = 3; c < 25; ++c) {
        std::uint8_t& cell = at(c, 9);
        cell = cell == tWater || cell == tDeepWater ? tPlanks : tDirt;
    }
    // The lava pool, ringed with rocks.
    for (int c = 4; c <= 9; ++c) {
        at(c, 10) = tRock;
        at(c, 14) = tRock;
    }
    for (int r = 11; r <= 13; ++r) {
        at(4, r) = tRock;
        at(9, r) = tRock;
        for (int c = 5; c <= 8; ++c) at(c, r) = tLava;
    }
    // An empty corner, to show empty cells.
    for (int r = 15; r < worldRows; ++r)
        for (int c = 24; c < worldCols; ++c) at(c, r) = 255;
    return cells;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<std::uint8_t> sprFile() {
    std::vector<std::uint8_t> out;
    for (const Sprite& s : tileSet()) {
        out.push_back(side);
        out.push_back(side);
        for (const auto& row : s) out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The world file: the TIL name in a zero-filled 48-byte field, the column and row
// counts as 16-bit little-endian numbers, then the cells row by row.
std::vector<std::uint8_t> wldFile() {
    std::vector<std::uint8_t> out(48, 0);
    const std::string name = "demo.til";
    std::copy(name.begin(), name.end(), out.begin());
    for (int n : {worldCols, worldRows}) {
        out.push_back(std::uint8_t(n & 0xFF));
        out.push_back(std::uint8_t(n >> 8));
    }
    const std::vector<std::uint8_t> cells = world();
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_samples <directory>\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    return writeFile(dir + "/demo.spr", sprFile()) && writeFile(dir + "/demo.wld", wldFile()) ? 0 : 1;
}
