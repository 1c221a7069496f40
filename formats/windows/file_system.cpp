// The file-system services on Windows, through the C runtime's descriptors
// (always in binary mode) and the system calls behind them.
#include "formats/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "formats/windows/system_error.h"

int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIRECTORY: return ENOTDIR;
    default: return EIO;
    }
}

int openForReading(const char* path) {
    // The runtime refuses to open a folder with "Permission denied": it is
    // told apart first, so that it gets the same reason as everywhere.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return -1;
    }
    return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int openRegular(const char* path) {
    const int fd = openForReading(path);
    if (fd < 0) return -1;
    // A device (NUL, CON, a serial port) or a pipe opens as a file would.
    if (GetFileType(HANDLE(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        _close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

long long readAt(int fd, void* data, std::size_t n, std::uint64_t offset) {
    const HANDLE handle = HANDLE(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    // One call reads at most what a DWORD counts; the caller goes on after a
    // short read.
    const DWORD want = n > (1u << 30) ? DWORD(1u << 30) : DWORD(n);
    OVERLAPPED at{};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(handle, data, want, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) return 0;
        errno = errnoOf(error);
        return -1;
    }
    return got;
}

namespace {

bool identityOf(HANDLE handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        errno = errnoOf(GetLastError());
        return false;
    }
    identity.volume = info.dwVolumeSerialNumber;
    identity.index = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

}  // namespace

bool fileIdentity(int fd, FileIdentity& identity) {
    const HANDLE handle = HANDLE(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return identityOf(handle, identity);
}

bool fileIdentity(const char* path, FileIdentity& identity) {
    // No access asked for and every sharing allowed: only the file's
    // information is read, even while others hold it open. Folders need the
    // backup flag to be opened at all.
    const HANDLE handle =
        CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOf(GetLastError());
        return false;
    }
    const bool known = identityOf(handle, identity);
    CloseHandle(handle);
    return known;
}

std::size_t nameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    if (separator != std::string::npos) return separator + 1;
    // "C:name" is a name in the current folder of drive C.
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}
