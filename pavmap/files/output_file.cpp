/*
 * Checks output names before work starts, and writes each output through a FileReplacement that
 * takes its old file's place on commit. OutputFile gathers bytes in held_, spill() moves them to
 * the temporary file, and finish() and commit() complete it. The error codes that file_ returns
 * become Failures in OutputFile::fail.
 */
#include "pavmap/files/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "formats/file_system.h"

#include "pavmap/files/failure.h"

namespace pavmap {

namespace {

const char* const reservedText =
    "a name Windows keeps for itself (a device, or a name ending in a dot or a space)";

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    FileIdentity ia, ib;
    const bool aIs = fileIdentity(a.c_str(), ia), bIs = fileIdentity(b.c_str(), ib);
    // If just one name has an identity, the other names no such file, so the two differ and their
    // paths need no comparing.
    if (aIs || bIs) return aIs && bIs && ia == ib;
    std::error_code aFault, bFault;
    std::string aPath = std::filesystem::weakly_canonical(a, aFault).string();
    std::string bPath = std::filesystem::weakly_canonical(b, bFault).string();
    if (namesIgnoreCase())
        for (std::string* path : {&aPath, &bPath})
            for (char& c : *path) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A path that could not be resolved counts as different, even if both came out empty.
    return !aFault && !bFault && aPath == bPath;
}

void refuseUnwritable(const std::string& path) {
    if (reservedName(path)) fail(path, reservedText);
    std::error_code ignored;
    const auto status = std::filesystem::status(path, ignored);  // through links
    // A trailing separator is refused even where no such folder exists yet. A name with nothing
    // behind it passes both tests, as a new output must.
    if ((!path.empty() && nameStart(path) == path.size()) || std::filesystem::is_directory(status))
        fail(path, "is a folder, not a file");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        fail(path, "not a regular file");
}

void refuseReplacing(const std::vector<std::string>& paths, bool force) {
    if (force) return;
    std::vector<std::string> found;
    for (const std::string& path : paths)
        if (pathExists(path.c_str())) found.push_back(path);
    if (found.empty()) return;
    std::string names = found.front();
    // The last name is joined with "and", the others with commas: "a, b and c".
    for (std::size_t k = 1; k < found.size(); ++k)
        names += (k + 1 == found.size() ? " and " : ", ") + found[k];
    throw Failure(names + (found.size() == 1 ? " already exists (--force replaces it)"
                                             : " already exist (--force replaces them)"));
}

bool holdsBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = openRegular(path.c_str());
    if (fd < 0) return false;
    struct stat st;
    // A different size settles it without reading a byte.
    bool same = ::fstat(fd, &st) == 0 && std::uint64_t(st.st_size) == bytes.size();
    std::vector<std::uint8_t> chunk(std::size_t(1) << 16);
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t n = ::read(fd, chunk.data(), std::min(chunk.size(), bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        // A file that ends early gives n of 0, which counts as a difference and also ends the
        // loop.
        same = n > 0 && std::memcmp(chunk.data(), bytes.data() + at, std::size_t(n)) == 0;
        at += n > 0 ? std::size_t(n) : 0;
    }
    ::close(fd);
    return same;
}

OutputFile::OutputFile(const std::string& path, const std::vector<std::string>& inputs)
    : path_(path) {
    refuseUnwritable(path);
    for (const std::string& input : inputs)
        if (sameFile(path, input))
            throw Failure(path + ": is the input " + input + ", which is never replaced");
}

void OutputFile::write(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The limit is 256 KiB until the temporary file exists and 64 KiB after. With 200 KiB held, a
    // write of 100 KiB makes the file, spills the 200 and sends the 100 straight on; a write of 60
    // KiB would be held after the spill. Spilling first keeps the bytes in order.
    if (held_.size() + n >= (begun_ ? pieceSize : heldMost)) {
        spill();
        if (n >= pieceSize) {  // large enough to go as it is
            if (const int error = file_.write(data, n)) fail(error);
            return;
        }
    }
    held_.insert(held_.end(), bytes, bytes + n);
}

void OutputFile::spill() {
    // Comes before the test for empty content, so that an output with no bytes still gets its
    // file.
    if (!begun_) {
        if (const int error = file_.begin(path_.c_str())) fail(error);
        begun_ = true;
    }
    if (held_.empty()) return;
    if (const int error = file_.write(held_.data(), held_.size())) fail(error);
    held_.clear();
}

void OutputFile::finish() {
    spill();
    if (const int error = file_.finish()) fail(error);
}

void OutputFile::commit() {
    // Runs again for a caller that has already called finish(), as the export does, so
    // file_.finish() has to accept a second call.
    finish();
    if (const int error = file_.commit()) fail(error);
}

void OutputFile::fail(int error) const {
    // EINVAL can mean either kind of refusal, so the name is tested again to choose the message.
    // The qualified call is needed because this member hides the free function fail.
    if (error == EINVAL) pavmap::fail(path_, reservedName(path_) ? reservedText : "not a regular file");
    if (error == EISDIR) pavmap::fail(path_, "is a folder, not a file");
    pavmap::fail(path_, std::string("cannot write: ") + std::strerror(error));
}

}  // namespace pavmap
