// The file-system services on Windows, through the C runtime's descriptors
// (always in binary mode) and the wide system calls behind them: names are
// UTF-8 on every system (formats/windows/wide_names.h).
#include "formats/file_system.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <shellapi.h>

#include <cerrno>
#include <vector>

#include "formats/file_ledger.h"
#include "formats/windows/system_error.h"
#include "formats/windows/wide_names.h"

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
    std::wstring wide;
    if (!widePath(path, wide)) return -1;
    // The runtime refuses to open a folder with "Permission denied": it is
    // told apart first, so that it gets the same reason as everywhere.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        errno = EISDIR;
        return -1;
    }
    return _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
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
    noteRead(path, fd);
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
    std::wstring wide;
    if (!widePath(path, wide)) return false;
    const HANDLE handle =
        CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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

namespace {

bool deviceName(std::string name) {
    // The device is the part before the first dot, spaces before it ignored.
    name = name.substr(0, name.find('.'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL" || name == "CONIN$" ||
        name == "CONOUT$")
        return true;
    if (name.rfind("COM", 0) != 0 && name.rfind("LPT", 0) != 0) return false;
    const std::string number = name.substr(3);
    // 1 to 9, and the superscript digits, which Windows takes for them too.
    return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
           number == "\xC2\xB2" || number == "\xC2\xB3";
}

}  // namespace

bool reservedName(const std::string& path) {
    // A path given with the prefix \\?\ asks for its names as they stand.
    if (path.rfind("\\\\?\\", 0) == 0) return false;
    std::size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        if (!name.empty() && name != "." && name != "..") {
            if (name.back() == '.' || name.back() == ' ' || deviceName(name)) return true;
        }
        start = end + 1;
    }
    return false;
}

bool namesIgnoreCase() { return true; }

bool pathExists(const char* path) {
    std::wstring wide;
    return widePath(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

char** commandLineArguments(int& argc, char** argv) {
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return argv;
    for (int k = 0; k < count; ++k) arguments.push_back(utf8(wide[k]));
    LocalFree(wide);
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = count;
    return pointers.data();
}

int createNew(const char* path) {
    std::wstring wide;
    if (!widePath(path, wide)) return -1;
    return _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

int syncFile(int fd) { return _commit(fd) == 0 ? 0 : errno; }

int removeFile(const char* path) {
    std::wstring wide;
    if (!widePath(path, wide)) return errno;
    return DeleteFileW(wide.c_str()) ? 0 : errnoOf(GetLastError());
}
