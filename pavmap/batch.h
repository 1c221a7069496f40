// One subcommand over many inputs: the output each input gets, and the work
// done on all of them at once, each input's on its own. A failure stops only
// its own input; what every input's work printed comes out in the order the
// inputs were given, however many run at once.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pavmap/commands.h"

namespace pavmap {

// Thrown once every input has been worked on when any of them failed; each
// failure has had its line. The command line then ends with status 1.
struct BatchFailed {};

// The output of each input. With one input, `output` (-o) where given, else
// defaultOf(input). With more, defaultOf(input)'s last name in the folder
// `output`, made if missing, or defaultOf(input) itself without -o. Refused
// before any work: an -o that names something other than a folder, and two
// inputs that would write one output.
std::vector<std::string> outputsFor(const std::vector<std::string>& inputs,
                                    const std::string& output,
                                    const std::function<std::string(const std::string&)>& defaultOf);

// Calls work(k) for every input k, on up to context.jobs threads, showing
// the progress on a terminal (see progress_line.h). A Failure (or a lack of
// memory) ends only input k's work, with one line naming it; then
// BatchFailed is thrown after all. Only report and emit print from work.
void runBatch(const Context& context, const std::vector<std::string>& inputs,
              const std::function<void(std::size_t)>& work);

// The last step of an input's work, called by the work as it returns: the
// commit of outputs that are complete but for their flush to the disk and
// their renames. In a batch it is left to threads of its own, so that the
// work's thread goes on with the next input while the disk writes; what it
// prints and a Failure it throws count for its input as if the work had done
// them, and the input is done only once it has run. Outside a batch it runs
// before this returns.
void finishLater(std::function<void()> step);

}  // namespace pavmap
