// A whole game at once: 400 worlds of 40 x 30 cells on the demo's tile set,
// run as a user runs pavmap, beside Tiled's way of doing the same, a loop of
// one process a map:
//   - all 400 drawn by one pavmap render (2 jobs, 1, and every core), beside a loop of
//     tmxrasterizer over their exported maps and a loop of one pavmap render a
//     world;
//   - all 400 exported by one pavmap export --tileset-file (2 jobs), beside a
//     loop of tiled --export-map over the same maps;
//   - those 400 maps, which share one tileset file and its sheet, imported
//     back by one pavmap import (2 jobs), into an empty folder and again
//     over what it wrote.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/wld_file.h"
#include "checked_run.h"
#include "goals.h"
#include "support/file_bytes.h"
#include "support/scratch_dir.h"

namespace {

constexpr int worldCount = 400;
constexpr std::uint16_t cols = 40, rows = 30;

const test_support::ScratchDir& folder() {
    static const test_support::ScratchDir dir("pavmap-batch-bench");
    return dir;
}

std::string worldName(int k) { return "w" + std::to_string(1000 + k) + ".wld"; }

const std::vector<std::string> tiledEnvironment() {
    return {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + folder().path().string(),
            "TMPDIR=" + folder().path().string()};
}

void run(const std::string& program, const std::vector<std::string>& args,
         const std::vector<std::string>& environment = {}) {
    checkedRun(program, args, folder().path(), environment);
}

// The game: the demo's tiles strewn at random over every world, one cell in
// ten empty; and its maps, exported once with one tileset file, for Tiled.
const std::vector<std::string>& game() {
    static const std::vector<std::string> worlds = [] {
        test_support::writeBytes(folder() / "demo.til", test_support::readBytes(DEMO_TILES));
        const std::uint32_t tiles = std::uint32_t((test_support::readBytes(DEMO_TILES).size() - 20) / 256);
        std::mt19937 random(9);
        std::vector<std::string> names;
        std::vector<std::uint8_t> cells(std::size_t(cols) * rows);
        for (int k = 0; k < worldCount; ++k) {
            for (auto& c : cells) c = random() % 10 == 0 ? 255 : std::uint8_t(random() % tiles);
            names.push_back(worldName(k));
            if (wld::writeFile((folder() / names.back()).c_str(), "demo.til", cols, rows, cells.data()))
                throw std::runtime_error("cannot write the worlds");
        }
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), names.begin(), names.end());
        args.insert(args.end(), {"-o", "maps", "--tileset-file"});
        run(PAVMAP_PATH, args);
        return names;
    }();
    return worlds;
}

std::vector<std::string> withWorlds(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), game().begin(), game().end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// range(0) jobs; 0 for the default, every core.
void batchRender(benchmark::State& state) {
    std::vector<std::string> more = {"-o", "pictures"};
    if (state.range(0)) more.insert(more.end(), {"--jobs", std::to_string(state.range(0))});
    const auto args = withWorlds({"render"}, more);
    for (auto _ : state) run(PAVMAP_PATH, args);
}

void renderLoop(benchmark::State& state) {
    game();
    for (auto _ : state)
        for (const std::string& world : game())
            run(PAVMAP_PATH, {"render", world, "-o", "one.png"});
}

void tmxrasterizerLoop(benchmark::State& state) {
    game();
    const auto environment = tiledEnvironment();
    for (auto _ : state)
        for (int k = 0; k < worldCount; ++k)
            run(TMXRASTERIZER_PATH, {"maps/w" + std::to_string(1000 + k) + ".tmx", "tiled.png"},
                environment);
}

void batchExport(benchmark::State& state) {
    const auto args = withWorlds({"export"}, {"-o", "exported", "--tileset-file", "--jobs", "2"});
    for (auto _ : state) run(PAVMAP_PATH, args);
}

// range(0) 0: into a folder made afresh each time, as a first import finds
// it; 1: again over the files it wrote, each of them found the same and kept.
void batchImport(benchmark::State& state) {
    game();
    std::vector<std::string> args = {"import"};
    for (int k = 0; k < worldCount; ++k) args.push_back("maps/w" + std::to_string(1000 + k) + ".tmx");
    args.insert(args.end(), {"-o", "imported", "--jobs", "2"});
    std::filesystem::remove_all(folder() / "imported");
    if (state.range(0)) run(PAVMAP_PATH, args);
    for (auto _ : state) {
        if (!state.range(0)) {
            state.PauseTiming();
            std::filesystem::remove_all(folder() / "imported");
            state.ResumeTiming();
        }
        run(PAVMAP_PATH, args);
    }
}

void tiledExportLoop(benchmark::State& state) {
    game();
    const auto environment = tiledEnvironment();
    for (auto _ : state)
        for (int k = 0; k < worldCount; ++k)
            run(TILED_PATH,
                {"--export-map", "json", "maps/w" + std::to_string(1000 + k) + ".tmx", "tiled.tmj"},
                environment);
}

BENCHMARK(batchRender)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(renderLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(tmxrasterizerLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(batchExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(batchImport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tiledExportLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return bench_goals::run(
        argc, argv,
        {{"one pavmap render of 400 worlds (2 jobs) in 0.02 of a tmxrasterizer loop",
          "batchRender/2/real_time", "tmxrasterizerLoop/iterations:1/real_time", 0.02},
         {"one pavmap render of 400 worlds (2 jobs) in half a loop of single renders",
          "batchRender/2/real_time", "renderLoop/iterations:1/real_time", 0.5},
         {"one pavmap export --tileset-file of 400 worlds in 0.02 of a tiled --export-map loop",
          "batchExport/real_time", "tiledExportLoop/iterations:1/real_time", 0.02},
         {"--jobs 2 at least 1.7 x as fast as --jobs 1 (the time at most 1 / 1.7)",
          "batchRender/2/real_time", "batchRender/1/real_time", 1 / 1.7}});
}
