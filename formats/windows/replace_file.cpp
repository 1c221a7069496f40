// The safe replacement on Windows: a temporary file beside the target, every
// write checked, flushed to the disk, then moved over the target in one step
// that is itself written through.
#include "formats/replace_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "formats/file_system.h"
#include "formats/windows/system_error.h"
#include "formats/windows/wide_names.h"

namespace {

// The temporary file's name for a target name: short and fixed in length, so
// it fits wherever the target's does, and the same for every save of that
// name (names differing only in case are one file here), so that a save
// removes what a killed save of the same name left.
std::string temporaryName(const std::string& name) {
    static const char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        hash = (hash ^ c) * 1099511628211ull;
    }
    std::string temporary = ".pavonel-";
    for (int i = 0; i < 8; ++i, hash /= sizeof letters - 1)
        temporary += letters[hash % (sizeof letters - 1)];
    return temporary;
}

}  // namespace

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() {
    if (fd_ >= 0) _close(fd_);
    fd_ = -1;
    if (std::wstring wide; !temp_.empty() && widePath(temp_.c_str(), wide)) DeleteFileW(wide.c_str());
    temp_.clear();
    finished_ = false;
    written_ = 0;
    queued_ = 0;
}

int FileReplacement::begin(const char* path) {
    abandon();
    if (path == nullptr || *path == 0) return ENOENT;
    name_ = path;
    std::wstring wide;
    if (!widePath(path, wide)) return errno;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
        // A read-only file stays as it is, as it would if it were opened for
        // writing; the move alone would not say why it fails.
        if (attributes & FILE_ATTRIBUTE_READONLY) return EACCES;
        // A device (NUL, CON) answers with attributes too; only a file on a
        // disk is replaced.
        const HANDLE old = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        if (old != INVALID_HANDLE_VALUE) {
            const DWORD type = GetFileType(old);
            CloseHandle(old);
            if (type != FILE_TYPE_DISK) return EINVAL;
        }
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return errnoOf(error);
    }

    const std::string name = name_.substr(nameStart(name_));
    const std::string temporary = name_.substr(0, nameStart(name_)) + temporaryName(name);
    // What a killed save of this name left goes first. A save of the same name
    // still writing holds its file open, which keeps it: this one then stops.
    std::wstring wideTemporary;
    if (!widePath(temporary.c_str(), wideTemporary)) return errno;
    if (!DeleteFileW(wideTemporary.c_str()))
        if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND)
            return errnoOf(error);
    fd_ = _wopen(wideTemporary.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (fd_ < 0) return errno;
    temp_ = temporary;
    return 0;
}

int FileReplacement::write(const void* data, std::size_t n) {
    if (fd_ < 0 || finished_) return EBADF;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const unsigned part = n > (1u << 30) ? 1u << 30 : unsigned(n);
        const int written = _write(fd_, bytes, part);
        if (written <= 0) {
            const int fault = written < 0 ? errno : ENOSPC;
            abandon();
            return fault;
        }
        bytes += written;
        n -= std::size_t(written);
        written_ += std::uint64_t(written);
    }
    return 0;
}

int FileReplacement::finish() {
    if (finished_) return 0;
    if (fd_ < 0) return EBADF;
    // The move needs the file closed; closing is checked as every write is.
    int fault = _commit(fd_) != 0 ? errno : 0;
    const int fd = fd_;
    fd_ = -1;
    if (_close(fd) != 0 && !fault) fault = errno;
    if (fault) {
        abandon();
        return fault;
    }
    finished_ = true;
    return 0;
}

int FileReplacement::commit() {
    if (const int fault = finish()) return fault;
    std::wstring from, to;
    if (!widePath(temp_.c_str(), from) || !widePath(name_.c_str(), to)) {
        const int fault = errno;
        abandon();
        return fault;
    }
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int fault = errnoOf(GetLastError());
        abandon();
        return fault;
    }
    temp_.clear();
    abandon();
    return 0;
}
