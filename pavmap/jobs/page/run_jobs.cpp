#include "pavmap/jobs/run_jobs.h"

namespace pavmap {

unsigned availableCores() { return 1; }

// One thread does all the work, however many were asked for.
void runOnThreads(unsigned, const std::function<void()>& work) { work(); }

bool errorsOnTerminal() { return false; }

}  // namespace pavmap
