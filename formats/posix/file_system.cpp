// The file-system services on POSIX systems (Linux, and the browser's C library).
#include "formats/file_system.h"

#include "formats/file_ledger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Wraps POSIX calls so that callers see plain descriptors, results and errno values. Both openers
// check with fstat what they opened, on the descriptor itself, so the name cannot come to mean
// another file between check and use. Only openRegular insists on a regular file and passes it to
// the ledger. No state is held here between calls.
int openForReading(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

int openRegular(const char* path) {
    // Without O_NONBLOCK, opening a FIFO waits until someone opens it for
    // writing; with it the open returns at once and fstat tells what it is.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    // Keeps the first failure's errno, since close may overwrite it before the caller looks.
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reached only by a regular file set back to blocking reads, so the ledger is never handed a
    // pipe or device.
    noteRead(path, fd);
    return fd;
}

// pread leaves the descriptor's position alone; a call interrupted by a signal before reading
// anything is repeated.
long long readAt(int fd, void* data, std::size_t n, std::uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, data, n, off_t(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

namespace {

FileIdentity identityOf(const struct stat& st) {
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
}

}  // namespace

bool fileIdentity(int fd, FileIdentity& identity) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    identity = identityOf(st);
    return true;
}

// stat follows links, so a link and its target give the same identity.
bool fileIdentity(const char* path, FileIdentity& identity) {
    struct stat st;
    if (::stat(path, &st) != 0) return false;
    identity = identityOf(st);
    return true;
}

// "a/b.til" gives 2; "a/" also gives 2, its length, so the name is empty.
std::size_t nameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool reservedName(const std::string&) { return false; }

bool namesIgnoreCase() { return false; }

// lstat does not follow the link, so a dangling one counts as existing, matching createNew, where
// O_EXCL refuses it with EEXIST.
bool pathExists(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

char** commandLineArguments(int&, char** argv) { return argv; }

// The umask still takes its bits from 0666.
int createNew(const char* path) {
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}

int syncFile(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int removeFile(const char* path) { return ::unlink(path) == 0 ? 0 : errno; }
