/*
 * Tests, makes and names folders through std::filesystem. Only makeFolder turns an error into a
 * Failure; isFolder answers false instead.
 */
#include "pavmap/files/folders.h"

#include <filesystem>
#include <system_error>

#include "formats/file_system.h"
#include "pavmap/files/failure.h"

namespace pavmap {

namespace {

// Names are UTF-8 on every system (formats/file_system.h).
std::filesystem::path named(const std::string& path) {
    // A char8_t string is taken as UTF-8, where a plain char one would be read in the system's own
    // encoding.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
}

}  // namespace

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(named(path), error);
}

void makeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(named(path), error);
    if (error) fail(path, "cannot make the folder: " + error.message());
}

std::string pathFrom(const std::string& folder, const std::string& path) {
    std::error_code error;
    const auto from = std::filesystem::absolute(named(folder.empty() ? "." : folder), error);
    const auto to = std::filesystem::absolute(named(path), error);
    // lexically_relative compares names alone, so both sides are made absolute and normal first:
    // from maps, levels/a.tmx becomes ../levels/a.tmx.
    const std::u8string relative = to.lexically_normal().lexically_relative(from.lexically_normal()).generic_u8string();
    return std::string(relative.begin(), relative.end());
}

std::string inFolder(const std::string& folder, const std::string& name) {
    // An empty folder must add no "/", which would lead to the root; "maps" and "maps/" both give
    // maps/a.
    if (folder.empty() || nameStart(folder) == folder.size()) return folder + name;
    return folder + "/" + name;
}

}  // namespace pavmap
