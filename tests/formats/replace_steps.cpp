// A writer that stops dead part-way through a replacement, as a killed one
// would: no destructor runs, nothing is cleaned up.
//   replace_steps PATH STEPS     STEPS of: begin, first half written, all
//                                written, finished; 5 commits as well.
// Ends with status 3 when it stopped as asked, 0 when it committed, 1 when a
// step failed.
#include <cstdlib>
#include <string>

#include "formats/replace_file.h"

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    const int steps = std::atoi(argv[2]);
    const std::string content(1 << 20, 'n');
    const std::size_t half = content.size() / 2;
    FileReplacement file;
    if (steps >= 1 && file.begin(argv[1]) != 0) return 1;
    if (steps >= 2 && file.write(content.data(), half) != 0) return 1;
    if (steps >= 3 && file.write(content.data() + half, content.size() - half) != 0) return 1;
    if (steps >= 4 && file.finish() != 0) return 1;
    if (steps >= 5) return file.commit() == 0 ? 0 : 1;
    std::_Exit(3);
}
