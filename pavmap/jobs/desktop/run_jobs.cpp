#include "pavmap/jobs/run_jobs.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace pavmap {

unsigned availableCores() { return std::max(1u, std::thread::hardware_concurrency()); }

void runOnThreads(unsigned threads, const std::function<void()>& work) {
    std::vector<std::thread> others;
    // A thread the system will not give leaves the work to those there are.
    try {
        for (unsigned k = 1; k < threads; ++k) others.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& thread : others) thread.join();
}

bool errorsOnTerminal() { return ::isatty(STDERR_FILENO); }

}  // namespace pavmap
