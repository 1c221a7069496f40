// Why an import failed: one line that names the file concerned. Thrown by the
// readers and the importers, caught by the command, which prints it and ends
// with the failure status; nothing has been written by then.
#pragma once

#include <stdexcept>
#include <string>

namespace pavmap {

class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pavmap
