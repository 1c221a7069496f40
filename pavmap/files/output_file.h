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

// What is written is held in memory up to 256 KiB before the temporary
// file is made, so that an output that small touches the file system only
// once it is finished or committed (which a batch does on threads of its own
// while the work goes on). A larger one goes to its file in pieces of 64 KiB
// as it is written.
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
    // Makes the temporary file where that was not done, and writes what is
    // held into it.
    void spill();
    [[noreturn]] void fail(int error) const;

    static constexpr std::size_t heldMost = std::size_t(1) << 18;
    static constexpr std::size_t pieceSize = std::size_t(1) << 16;

    std::string path_;
    FileReplacement file_;
    bool begun_ = false;
    std::vector<std::uint8_t> held_;
};

}  // namespace pavmap
