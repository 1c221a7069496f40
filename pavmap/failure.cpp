/*
 * Joins file and reason into the single line that a Failure carries, and prints progress lines
 * only under -v.
 */
#include "pavmap/failure.h"

#include <cstdio>

#include "pavmap/commands.h"

namespace pavmap {

void fail(const std::string& file, const std::string& reason) {
    throw Failure(file + ": " + reason);
}

void report(const Context& context, const std::string& text) {
    if (context.verbose) std::fprintf(stderr, "pavmap: %s\n", text.c_str());
}

}  // namespace pavmap
