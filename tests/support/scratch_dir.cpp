/*
 * Makes a uniquely named folder and deletes it in the process that made it.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace test_support {

ScratchDir::ScratchDir(std::string_view prefix) {
    std::string name = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp() replaces the X's inside name itself, so name is the real path only after this
    // call.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make a folder " + name + ": " + std::strerror(errno));
    path_ = name;
    owner_ = getpid();
}

ScratchDir::~ScratchDir() {
    if (getpid() != owner_) return;
    namespace fs = std::filesystem;
    // A test that failed half-way may have left a folder it made read-only.
    std::error_code ignored;
    auto openUp = [&](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    };
    // The root is opened before the iterator reads it, and each subfolder before the iterator
    // descends into it; symbolic links are passed over, so their targets keep their permissions.
    openUp(path_);
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) openUp(it->path());
    fs::remove_all(path_, ignored);
}

}  // namespace test_support
