// On the desktop a kept copy is told of on standard error alone: the editor's
// screen stays as it is.
#include <cstdio>

#include "formats/file_ledger.h"

void tellKeptCopy(const std::string&, const std::string&, const std::string& line) {
    std::fputs(line.c_str(), stderr);
}
