// Loading a tile set beside the floor of the same work: reading the file whole
// in one read and allocating its tiles (each its own far block). Two sets: 65 535
// tiles of 1 x 1, where the cost per tile rules, and 4 096 tiles of 16 x 16.
// Each load replaces the set the previous one left, which it frees once the new
// tiles are read; the floor likewise frees its previous round's tiles after it
// has allocated this round's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formats/til_format.h"
#include "goals.h"
#include "graphics/text.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"
#include "tiles/tile_set.h"

namespace {

struct SetFile {
    std::uint8_t w, h;
    unsigned count;
};
constexpr SetFile onePixelTiles{1, 1, 65535};
constexpr SetFile sixteenPixelTiles{16, 16, 4096};

const test_support::ScratchDir& folder() {
    static const test_support::ScratchDir dir("pavonel-bench");
    return dir;
}

std::string pathOf(const SetFile& set) {
    const std::string path =
        folder() / (std::to_string(set.w) + "x" + std::to_string(set.h) + ".til");
    const auto header = til::encodeHeader(set.w, set.h);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    const std::size_t size = til::tileBytes(set.w, set.h);
    for (std::size_t i = 0; i < set.count * size; ++i) bytes.push_back(std::uint8_t(i * 7 + i / size));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void startMachine() {
    platform::headless::boot();
    platform::setMode(platform::modeGraphics);
    fontPointer = builtinFont;
}

void loadTileSet(benchmark::State& state, const SetFile& set) {
    startMachine();
    const std::string path = pathOf(set);
    TileSet tiles(242, 2);
    for (auto _ : state) {
        auto* name = static_cast<char*>(platform::nearAlloc(path.size() + 1));
        std::memcpy(name, path.c_str(), path.size() + 1);
        if (tiles.load(name) != 0 || tiles.count != set.count) {
            state.SkipWithError("the set did not load whole");
            break;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * set.count * til::tileBytes(set.w, set.h));
}

void readWholeAndAllocate(benchmark::State& state, const SetFile& set) {
    startMachine();
    const std::string path = pathOf(set);
    const std::size_t size = til::tileBytes(set.w, set.h);
    std::vector<std::uint8_t> file(til::headerSize + set.count * size);
    void** previous = nullptr;
    const auto release = [&set](void** tiles) {
        if (tiles == nullptr) return;
        for (unsigned k = 0; k < set.count; ++k) platform::farFree(tiles[k]);
        platform::nearFree(tiles);
    };
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        const bool whole = ::read(fd, file.data(), file.size()) == ssize_t(file.size());
        ::close(fd);
        // The tiles as the set holds them: a pointer array, a block per tile.
        auto** tiles = static_cast<void**>(platform::nearAlloc(set.count * sizeof(void*)));
        for (unsigned k = 0; k < set.count; ++k) tiles[k] = platform::farAlloc(size);
        release(previous);
        previous = tiles;
        benchmark::DoNotOptimize(file.data());
        if (!whole) {
            state.SkipWithError("the file did not read whole");
            break;
        }
    }
    release(previous);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * set.count * size);
}

BENCHMARK_CAPTURE(loadTileSet, 65535_of_1x1, onePixelTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readWholeAndAllocate, 65535_of_1x1, onePixelTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(loadTileSet, 4096_of_16x16, sixteenPixelTiles)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readWholeAndAllocate, 4096_of_16x16, sixteenPixelTiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench_goals::run(
        argc, argv,
        {{"65 535 tiles of 1 x 1 load in the time of reading the file whole and allocating its tiles",
          "loadTileSet/65535_of_1x1", "readWholeAndAllocate/65535_of_1x1", 3.0},
         {"4 096 tiles of 16 x 16 load in the time of reading the file whole and allocating its tiles",
          "loadTileSet/4096_of_16x16", "readWholeAndAllocate/4096_of_16x16", 3.0}});
}
