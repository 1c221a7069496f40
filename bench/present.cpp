// The cost of showing the editor's screen in a 960 x 720 window: a frame in
// which one byte changed (found, converted and sent alone), a whole frame
// (as after a palette change), and the opening of the window to its first
// picture. Counters: threads of the process and its resident memory with the
// window open. Without a DISPLAY the program starts an Xvfb of its own. CPU
// time is the whole process's.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/screen.h"
#include "support/xvfb.h"

namespace {

double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

int threads() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks))
            if (e->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

struct Machine {
    std::uint8_t frame[platform::visibleSize] = {};
    std::uint8_t dac[768] = {};
    Machine() {
        for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>(i * 7 % 64);
        for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<std::uint8_t>(i * 31 / 7);
    }
};

// wholeFrames: every frame is presented whole, as after a palette change.
void presentChangedFrame(benchmark::State& state, bool wholeFrames) {
    Machine m;
    platform::sdl::prepareVideo();
    {
        platform::sdl::Screen screen;
        screen.present(m.frame, m.dac, true, true);
        std::size_t at = 0;
        for (auto _ : state) {
            ++m.frame[at];  // one byte changes, as a cursor step changes a few
            at = (at + 9973) % platform::visibleSize;
            screen.present(m.frame, m.dac, wholeFrames, false);
        }
        state.counters["threads"] = threads();
        state.counters["rss_MB"] = residentMegabytes();
    }
    SDL_Quit();
}

void openToFirstPicture(benchmark::State& state) {
    Machine m;
    for (auto _ : state) {
        platform::sdl::prepareVideo();
        auto screen = std::make_unique<platform::sdl::Screen>();
        screen->present(m.frame, m.dac, true, true);
        state.PauseTiming();
        state.counters["threads"] = threads();
        state.counters["rss_MB"] = residentMegabytes();
        screen.reset();
        SDL_Quit();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(presentChangedFrame, oneByte, false)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK_CAPTURE(presentChangedFrame, whole, true)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(openToFirstPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<test_support::Xvfb> xvfb;
    if (!std::getenv("DISPLAY")) xvfb = std::make_unique<test_support::Xvfb>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
