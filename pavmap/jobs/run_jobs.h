// What the program's host offers a batch of work: threads, and a terminal to
// show the progress on. One source per build, chosen at link time: desktop/
// for the command line (threads, and standard error a terminal or not);
// page/ for the page's single-threaded module, which has one thread, and
// whose standard error is its messages, never a terminal.
#pragma once

#include <functional>

namespace pavmap {

// The cores available to the program (1 where there are no threads).
unsigned availableCores();

// Calls `work` on `threads` threads at once, the calling thread one of them,
// and returns when every call has returned. `work` must not throw.
void runOnThreads(unsigned threads, const std::function<void()>& work);

// Whether standard error is a terminal that a line can be written over on.
bool errorsOnTerminal();

}  // namespace pavmap
