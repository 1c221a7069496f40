// A file written through the safe replacement of formats/replace_file.h, with
// its writes gathered into large blocks. The first failure is kept; later
// writes do nothing, and commit reports it, leaving the old file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/replace_file.h"

namespace pavmap {

class OutputFile {
public:
    // Starts the replacement of `path`; a failure is a Failure naming it.
    explicit OutputFile(std::string path);

    void write(const void* data, std::size_t n);
    // Writes what is gathered, flushes and renames; a failure is a Failure
    // naming the file, and the old file stays.
    void commit();

    const std::string& path() const { return path_; }

private:
    void flush();

    std::string path_;
    FileReplacement file_;
    std::vector<std::uint8_t> buffer_;
    int error_ = 0;
};

}  // namespace pavmap
