/*
 * Guards and reports the writing of one file: the constructor refuses a path that is one of the
 * inputs before it begins the replacement, and each later step turns a non-zero error number into
 * a Failure naming the path.
 */
#include "pavmap/output_file.h"

#include <sys/stat.h>

#include <cstring>

#include "pavmap/failure.h"

namespace pavmap {

namespace {

// Compares device and inode, so a link or another spelling of the path is recognised; a path that
// does not exist yet matches nothing.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::vector<std::string>& inputs)
    : path_(path) {
    for (const std::string& input : inputs)
        if (sameFile(path, input))
            throw Failure(path + ": is the input " + input + ", which is never replaced");
    if (const int error = file_.begin(path.c_str())) fail(error);
}

void OutputFile::write(const void* data, std::size_t n) {
    if (const int error = file_.write(data, n)) fail(error);
}

void OutputFile::finish() {
    if (const int error = file_.finish()) fail(error);
}

void OutputFile::commit() {
    if (const int error = file_.commit()) fail(error);
}

void OutputFile::fail(int error) const {
    throw Failure(path_ + ": cannot write: " + std::strerror(error));
}

}  // namespace pavmap
