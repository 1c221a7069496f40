/*
 * Cuts paths apart by position, without touching the disk. extensionStart finds where the
 * extension begins, giving the path's length when there is none, so the functions built on it need
 * no case of their own for a path without one.
 */
#include "pavmap/files/path_names.h"

#include <algorithm>
#include <cctype>

#include "formats/file_system.h"

namespace pavmap {

namespace {

std::string::size_type extensionStart(const std::string& path) {
    const auto dot = path.rfind('.');
    // A dot in a folder's name is passed over too: in "a.b/c" it is at 1, before the name's start
    // at 4.
    const auto start = nameStart(path);
    // A leading dot names a hidden file, not an extension.
    return dot == std::string::npos || dot <= start ? path.size() : dot;
}

}  // namespace

std::string withExtension(const std::string& path, const std::string& extension) {
    return path.substr(0, extensionStart(path)) + extension;
}

std::string baseName(const std::string& path) {
    const auto start = nameStart(path);
    return path.substr(start, extensionStart(path) - start);
}

bool hasControlCharacter(const std::string& name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without the cast.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

std::string lowerExtension(const std::string& path) {
    std::string extension = path.substr(extensionStart(path));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace pavmap
