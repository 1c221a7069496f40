// A folder of a test's own: made fresh and empty under $TMPDIR (or /tmp), and
// removed with everything in it when the object goes, whether the test passed
// or failed. A child forked meanwhile (a death test) that ends through exit()
// leaves it to the process that made it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class ScratchDir {
public:
    // The folder is named PREFIX-XXXXXX. Throws std::runtime_error when it
    // cannot be made.
    explicit ScratchDir(std::string_view prefix = "pavonel-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string operator/(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
    pid_t owner_;
};

}  // namespace test_support
