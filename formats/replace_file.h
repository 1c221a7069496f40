// Replacing a file so that it is never lost: the new content goes into a
// temporary file in the same folder, every write is checked, the file is flushed
// to the disk and only then renamed over the old name. Any failure removes the
// temporary file and leaves the old file exactly as it was.
#pragma once

#include <cstddef>
#include <string>

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Removes the temporary file unless commit succeeded.
    ~FileReplacement();

    // Creates the temporary file beside the file that `path` names. A symbolic
    // link is followed, so that the link survives and its target is replaced.
    // The new file gets the old file's permission bits, or 0666 less the umask
    // when there is no old file. An old file that is not a regular file, or
    // that may not be written, is refused. 0, or the errno of the failure.
    int begin(const char* path);
    // Writes all n bytes, going on after short writes; 0, or the errno (ENOSPC
    // for a write that makes no progress).
    int write(const void* data, std::size_t n);
    // Flushes, closes and renames the temporary file over the target. 0, or the
    // errno of the failure, after which the temporary file is gone.
    int commit();

private:
    void abandon();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
};
