// The safe replacement on POSIX systems: the new file is written unnamed where
// the file system allows it, so that a killed writer leaves nothing behind.
#include "formats/replace_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/file_system.h"

namespace {

// The folder part of a path, with its trailing slash ("" for a bare name).
std::string folderOf(const std::string& path) { return path.substr(0, nameStart(path)); }

// Follows symbolic links from `path` to the name of the file they lead to; a
// relative link is taken from its own folder. ELOOP when the chain does not end.
int followLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        char link[PATH_MAX];
        const ssize_t n = readlink(target.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (n == sizeof link) return ENAMETOOLONG;
        const std::string linked(link, std::size_t(n));
        target = linked.front() == '/' ? linked : folderOf(target) + linked;
    }
    return ELOOP;
}

// A temporary name of fixed length, far below any system's limit, so that it
// fits beside the longest name the folder allows.
std::string temporaryName() {
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[8];
    if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
        // Without the kernel's randomness the clock and the process do; a name
        // already taken is only tried again.
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const unsigned long long mix =
            (unsigned long long)now.tv_nsec * 2654435761u ^ (unsigned long long)getpid() << 20;
        std::memcpy(noise, &mix, sizeof noise);
    }
    std::string name = ".pavonel-";
    for (const unsigned char byte : noise) name += letters[byte % (sizeof letters - 1)];
    return name;
}

// The name under which the process reaches its own open file `fd`.
std::string procName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the new file the old one's owner and group. Only root may give a file
// away; a member of the old file's group may at least keep the group. What the
// system does not allow is left as it is.
void keepOwner(int fd, const struct stat& old) {
    if (old.st_uid == geteuid() && old.st_gid == getegid()) return;
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0)
        return;  // the new file stays the writer's own
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlinkat(folder_, temp_.c_str(), 0);
    temp_.clear();
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
    finished_ = false;
    written_ = 0;
    queued_ = 0;
}

int FileReplacement::begin(const char* path) {
    abandon();
    if (path == nullptr || *path == 0) return ENOENT;
    std::string target;
    if (const int fault = followLinks(path, target)) return fault;
    name_ = target.substr(nameStart(target));
    const std::string folder = folderOf(target);
    folder_ = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return errno;

    mode_t mode;
    struct stat old;
    const bool exists = fstatat(folder_, name_.c_str(), &old, 0) == 0;
    if (exists) {
        // Renaming over a device, a folder or a pipe would replace the node
        // itself instead of writing to it.
        if (!S_ISREG(old.st_mode)) {
            abandon();
            return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        }
        // A file that may not be written stays as it is, as it would if it
        // were opened for writing; the rename alone would bypass that.
        if (faccessat(folder_, name_.c_str(), W_OK, 0) != 0) {
            const int fault = errno;
            abandon();
            return fault;
        }
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    } else {
        const int fault = errno;
        abandon();
        return fault;
    }

    // The new file starts with mode 0600, so that nobody else sees the content
    // before it has its final owner and permissions. An unnamed file vanishes
    // with a killed writer; it is given a name only once it is complete, which
    // needs the process's view of its own files.
    fd_ = openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0 && access(procName(fd_).c_str(), F_OK) != 0) {
        close(fd_);
        fd_ = -1;
    }
    for (int tries = 0; fd_ < 0 && tries < 100; ++tries) {
        const std::string name = temporaryName();
        fd_ = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            temp_ = name;
        } else if (errno != EEXIST) {
            const int fault = errno;
            abandon();
            return fault;
        }
    }
    if (fd_ < 0) {
        abandon();
        return EEXIST;
    }
    // The owner first: changing it may clear the set-user and set-group bits.
    if (exists) keepOwner(fd_, old);
    if (fchmod(fd_, mode) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    return 0;
}

int FileReplacement::write(const void* data, std::size_t n) {
    if (fd_ < 0 || finished_) return EBADF;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = ::write(fd_, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int fault = written < 0 ? errno : ENOSPC;
            abandon();
            return fault;
        }
        bytes += written;
        n -= std::size_t(written);
        written_ += std::uint64_t(written);
    }
    // The disk starts on what is written while the writer goes on, so that the
    // flush at the end waits only for the last piece. A hint: where the system
    // takes no such hint, the flush does it all.
    if (written_ - queued_ >= writebackStep) {
        sync_file_range(fd_, off_t(queued_), off_t(written_ - queued_), SYNC_FILE_RANGE_WRITE);
        queued_ = written_;
    }
    return 0;
}

int FileReplacement::finish() {
    if (finished_) return 0;
    if (fd_ < 0) return EBADF;
    int fault = fsync(fd_) != 0 ? errno : 0;
    // The unnamed file gets its temporary name only now that it is complete.
    // Named here and not at commit, so that a caller that finishes several
    // files before committing any has nothing left to fail but the renames.
    for (int tries = 0; !fault && temp_.empty() && tries < 100; ++tries) {
        const std::string name = temporaryName();
        if (linkat(AT_FDCWD, procName(fd_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            temp_ = name;
        else if (errno != EEXIST)
            fault = errno;
    }
    if (!fault && temp_.empty()) fault = EEXIST;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && !fault) fault = errno;
    if (fault) {
        abandon();
        return fault;
    }
    finished_ = true;
    return 0;
}

int FileReplacement::commit() {
    if (const int fault = finish()) return fault;
    if (renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    temp_.clear();
    // Makes the rename itself durable; the new file is already complete and
    // in place, so a failure here is not reported.
    fsync(folder_);
    abandon();
    return 0;
}
