// One pointer move in the world view: the driver's event routine erases the
// cursor and the cell highlight, takes the new position and draws both again;
// every move here crosses from one cell into the next.
//
//   bench_pointer_move [benchmark options]   the time per move
//   bench_pointer_move --moves N             N moves and nothing else, for
//                                            valgrind --tool=callgrind
//                                            --toggle-collect='*pointerMove*'
#include <benchmark/benchmark.h>

#include <cstring>

#include "main_screen_fixture.h"
#include "platform/machine.h"

namespace {

// Driver positions of the middles of view cells (3, 3) and (4, 3).
constexpr int fromX = 2 * 56, toX = 2 * 72, cellY = 56;

// Not inlined, so that callgrind can count exactly the moves.
[[gnu::noinline]] void pointerMove(int x) { platform::machine::mouseMoveTo(x, cellY); }

void pointerMoveAcrossCells(benchmark::State& state) {
    startMainScreen();
    bool there = false;
    for (auto _ : state) {
        pointerMove(there ? fromX : toX);
        there = !there;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(pointerMoveAcrossCells);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--moves") == 0) {
        startMainScreen();
        const long moves = std::atol(argv[2]);
        for (long i = 0; i < moves; ++i) pointerMove(i % 2 ? fromX : toX);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
