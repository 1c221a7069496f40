// How many threads pavmap's work may use, and starting them: one source per
// build, chosen at link time. threaded/ runs them at once; serial/, for builds
// without threads (the page's single-threaded module), runs one.
#pragma once

#include <functional>

namespace pavmap {

// The cores available to the program (1 where there are no threads).
unsigned availableCores();

// Calls `work` on `threads` threads at once, the calling thread one of them,
// and returns when every call has returned. `work` must not throw.
void runOnThreads(unsigned threads, const std::function<void()>& work);

}  // namespace pavmap
