// A file that an import writes, through the safe replacement: nothing of it
// is seen under its name before commit(), and a failure or an exception on
// the way leaves the old file as it was. Every failure throws Failure
// naming the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/replace_file.h"

namespace pavmap {

class ImportOutput {
public:
    // Refuses a path that names one of `inputs` (under any spelling), so that
    // an import never replaces what it reads.
    ImportOutput(const std::string& path, const std::vector<std::string>& inputs);

    void write(const void* data, std::size_t n);
    void commit();

private:
    [[noreturn]] void fail(int error) const;

    std::string path_;
    FileReplacement file_;
};

}  // namespace pavmap
