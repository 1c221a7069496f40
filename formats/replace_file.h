// Replacing a file so that it is never lost: the new content goes into a
// temporary file in the same folder, every write is checked, the file is flushed
// to the disk and only then renamed over the old name. Any failure, and a kill
// at any moment, leaves the old file exactly as it was. One source per system
// serves it (formats/posix, formats/windows), as for formats/file_system.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Where a whole replacement failed, and the errno of that step. A failure in
// `creating` made no new file at all; the later ones had one and removed it.
struct ReplaceFault {
    enum Step : std::uint8_t { none, creating, writing, committing };
    Step step = none;
    int error = 0;

    explicit operator bool() const { return step != none; }
};

class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // Removes the temporary file unless commit succeeded.
    ~FileReplacement();

    // Creates the temporary file beside the file that `path` names. An old
    // file that is not a regular file (EISDIR for a folder, EINVAL for anything
    // else), or that may not be written, is refused. 0, or the errno of the
    // failure.
    //
    // POSIX: a symbolic link is followed, so that the link survives and its
    // target is replaced. The new file gets the old file's owner and group
    // where the system allows it (else at least the group), and its permission
    // bits; without an old file, 0666 less the umask. The temporary file has
    // no name while it is written where the file system allows that (a writer
    // killed before finish leaves nothing behind), and a short one of its own
    // from finish on, which fits beside a name of any length.
    //
    // Windows: neither owner nor permissions are kept (the new file has what
    // its folder gives), and a link is replaced as any file is. The temporary
    // file has a short name of its own for each target name, so a writer
    // killed before commit may leave it beside the target; the next
    // replacement of that name removes it first.
    int begin(const char* path);
    // The temporary file, for callers that write it themselves (-1 before begin).
    int fd() const { return fd_; }
    // Writes all n bytes, going on after short writes; 0, or the errno (ENOSPC
    // for a write that makes no progress). On Linux every megabyte written is
    // handed to the disk to write out while the caller goes on; elsewhere the
    // flush at the end writes it all.
    int write(const void* data, std::size_t n);
    // Flushes the temporary file to the disk and closes it: after this only the
    // rename is left. 0, or the errno of the failure.
    int finish();
    // Finishes if that was not done, then puts the new file in place of the
    // old. 0, or the errno of the failure.
    int commit();

    // The reason for a refusal or failure of begin, write, finish or commit.
    static const char* faultText(int error) {
        return error == EINVAL ? "Not a regular file" : std::strerror(error);
    }

private:
    void abandon();

    // The target's folder held open, where the system's calls take names from
    // a folder's descriptor (-1 where they take whole paths).
    int folder_ = -1;
    std::string name_;    // the target's name in folder_, else its whole path
    std::string temp_;    // the temporary file's, in the same form; empty while it has none
    // What write has written, and how much of it the disk was asked to start on
    // (on Linux, which takes the hint).
    static constexpr std::uint64_t writebackStep = 1 << 20;
    std::uint64_t written_ = 0;
    std::uint64_t queued_ = 0;
    int fd_ = -1;
    bool finished_ = false;
};
