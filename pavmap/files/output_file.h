// A file that pavmap writes, through the safe replacement: nothing of it is
// seen under its name before commit(), and a failure or an exception on the
// way leaves the old file as it was. Every failure throws Failure naming the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/replace_file.h"

namespace pavmap {

// Whether two names are one file: by the file's identity where both name one,
// else (a file not made yet) by the paths they resolve to, in either case
// where the system's names ignore it; never by spelling.
bool sameFile(const std::string& a, const std::string& b);

// Refuses an output that cannot be a file: a name that ends in a folder
// separator or names a folder ("is a folder"), or something that is not a
// regular file (a FIFO, a device, a link to one). Called before any work.
void refuseUnwritable(const std::string& path);

// Refuses, unless `force`, when any of `paths` already exists, naming every
// one of them.
void refuseReplacing(const std::vector<std::string>& paths, bool force);

// Whether `path` is a file that already holds exactly `bytes`, so that
// writing them would change nothing.
bool holdsBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

class OutputFile {
public:
    // Refuses a path that names one of `inputs` (under any spelling), so that
    // a subcommand never replaces what it reads.
    OutputFile(const std::string& path, const std::vector<std::string>& inputs);

    void write(const void* data, std::size_t n);
    // Flushes the new content to the disk; what is left for commit is the
    // rename, so that several outputs can be made ready before any replaces
    // its old file.
    void finish();
    void commit();

    const std::string& path() const { return path_; }

private:
    [[noreturn]] void fail(int error) const;

    std::string path_;
    FileReplacement file_;
};

}  // namespace pavmap
