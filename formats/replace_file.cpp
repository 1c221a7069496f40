#include "formats/replace_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path, with its trailing slash ("" for a bare name).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

// Makes the rename itself durable; the new file is already complete and in
// place, so a failure here is not reported.
void syncFolder(const std::string& folder) {
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    fsync(dir);
    close(dir);
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

int FileReplacement::begin(const char* path) {
    abandon();
    if (path == nullptr || *path == 0) return ENOENT;
    if (const int fault = followLinks(path, target_)) return fault;

    mode_t mode;
    struct stat old;
    if (stat(target_.c_str(), &old) == 0) {
        // Renaming over a device, a folder or a pipe would replace the node
        // itself instead of writing to it.
        if (!S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        // A file that may not be written stays as it is, as it would if it
        // were opened for writing; the rename alone would bypass that.
        if (access(target_.c_str(), W_OK) != 0) return errno;
        mode = old.st_mode & 07777;
    } else if (errno == ENOENT) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    } else {
        return errno;
    }

    const std::size_t slash = target_.rfind('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string name = folderOf(target_) + "." + base + ".XXXXXX";
    // mkstemp creates the file with mode 0600, so that nobody else sees the
    // content before it has its final permissions.
    fd_ = mkstemp(name.data());
    if (fd_ < 0) return errno;
    temp_ = name;
    if (fchmod(fd_, mode) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    return 0;
}

int FileReplacement::write(const void* data, std::size_t n) {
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
    }
    return 0;
}

int FileReplacement::commit() {
    if (fd_ < 0) return EBADF;
    if (fsync(fd_) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
        const int fault = errno;
        abandon();
        return fault;
    }
    temp_.clear();
    syncFolder(folderOf(target_));
    return 0;
}
