// Near and far heap. The near heap is the C heap. Far blocks carry a small
// header with their size, so that the machine can keep a running total against
// its limit (defaultFarHeapLimit, or a small machine's whose memory runs out).
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace platform {
namespace {

struct alignas(std::max_align_t) FarHeader {
    std::size_t bytes;
    unsigned generation;  // the machine the block was handed out by
};

std::size_t limit = defaultFarHeapLimit;
std::size_t inUse = 0;
unsigned generation = 0;

FarHeader* headerOf(void* block) { return static_cast<FarHeader*>(block) - 1; }

bool fits(std::size_t extra) {
    return limit == 0 || (extra <= limit && inUse <= limit - extra);
}

// The part of a block that counts against the current machine's limit.
std::size_t counted(const FarHeader* h) { return h->generation == generation ? h->bytes : 0; }

}  // namespace

void* nearAlloc(std::size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void nearFree(void* block) { std::free(block); }

void* farAlloc(std::size_t bytes) {
    machine::ensureStarted();
    if (!fits(bytes) || bytes > SIZE_MAX - sizeof(FarHeader)) return nullptr;
    auto* h = static_cast<FarHeader*>(std::malloc(sizeof(FarHeader) + bytes));
    if (!h) return nullptr;
    h->bytes = bytes;
    h->generation = generation;
    inUse += bytes;
    return h + 1;
}

void* farRealloc(void* block, std::size_t bytes) {
    if (!block) return farAlloc(bytes);
    machine::ensureStarted();
    FarHeader* h = headerOf(block);
    std::size_t old = counted(h);
    inUse -= old;
    bool room = fits(bytes) && bytes <= SIZE_MAX - sizeof(FarHeader);
    auto* moved = room ? static_cast<FarHeader*>(std::realloc(h, sizeof(FarHeader) + bytes)) : nullptr;
    if (!moved) {
        inUse += old;
        return nullptr;
    }
    moved->bytes = bytes;
    moved->generation = generation;
    inUse += bytes;
    return moved + 1;
}

void farFree(void* block) {
    if (!block) return;
    FarHeader* h = headerOf(block);
    inUse -= counted(h);
    std::free(h);
}

void setFarHeapLimit(std::size_t bytes) {
    machine::ensureStarted();
    limit = bytes;
}

void machine::resetFarHeap() {
    ++generation;
    limit = defaultFarHeapLimit;
    inUse = 0;
}

std::size_t machine::farHeapInUse() { return inUse; }

}  // namespace platform
