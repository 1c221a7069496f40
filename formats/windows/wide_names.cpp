#include "formats/windows/wide_names.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "formats/file_system.h"

namespace {

// Beyond this many characters the plain calls refuse a whole path (folders
// are made only up to it, files a little further).
constexpr std::size_t plainLimit = 248;
// The longest name between separators that Windows' file systems keep.
constexpr std::size_t maxName = 255;

}  // namespace

bool widePath(const char* path, std::wstring& wide) {
    wide.clear();
    if (reservedName(path)) {
        errno = EINVAL;
        return false;
    }
    const int length = int(std::char_traits<char>::length(path));
    if (length == 0) return true;
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, length, nullptr, 0);
    if (n <= 0) {
        errno = EINVAL;
        return false;
    }
    wide.resize(std::size_t(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, length, wide.data(), n);
    // Whatever the path's length, each of its names has at most maxName.
    for (std::size_t start = 0; start < wide.size();) {
        const std::size_t end = std::min(wide.find_first_of(L"/\\", start), wide.size());
        if (end - start > maxName) {
            errno = ENAMETOOLONG;
            return false;
        }
        start = end + 1;
    }
    if (wide.rfind(L"\\\\?\\", 0) == 0) return true;
    const DWORD fullLength = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (fullLength == 0 || fullLength <= plainLimit) return true;
    std::wstring full(fullLength, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), fullLength, full.data(), nullptr);
    if (got == 0 || got >= fullLength) return true;
    full.resize(got);
    // \\server\share\... takes the prefix \\?\UNC\server\share\...
    wide = full.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
    return true;
}

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string bytes(std::size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), n, nullptr, nullptr);
    bytes.resize(std::size_t(n - 1));
    return bytes;
}
