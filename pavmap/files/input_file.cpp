/*
 * Opens regular files and reads whole texts into memory under a size limit. readTextInput gets its
 * descriptor from openInput and closes it on every path that ends in a refusal, before the Failure
 * is thrown.
 */
#include "pavmap/files/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "formats/file_system.h"
#include "pavmap/files/failure.h"

namespace pavmap {

namespace {

[[noreturn]] void tooLarge(const std::string& path) {
    fail(path, "larger than the " + std::to_string(maxTextBytes >> 20) +
                   " MiB a map or tileset file may be");
}

}  // namespace

int openInput(const std::string& path) {
    const int fd = openRegular(path.c_str());
    if (fd >= 0) return fd;
    // These two codes are told apart because strerror's words for them would not say what is wrong
    // with the file.
    if (errno == EISDIR || errno == EINVAL) fail(path, "not a regular file");
    fail(path, std::string("cannot open: ") + std::strerror(errno));
}

std::string readTextInput(const std::string& path) {
    const int fd = openInput(path);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && std::uint64_t(st.st_size) > maxTextBytes) {
        ::close(fd);
        tooLarge(path);
    }
    // The size is only a hint: the file may grow while it is read, so the
    // limit holds for what is actually read, one byte past it telling.
    std::string text(std::size_t(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxTextBytes) {
                ::close(fd);
                tooLarge(path);
            }
            // The spare byte lets a file of steady size end without growing the buffer: 100 bytes
            // leave one free for the read that returns 0. If all 101 fill, the buffer grows to
            // 4298, and never past one byte over the limit.
            text.resize(std::min(text.size() * 2 + 4096, maxTextBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, since close may change errno.
            const int error = errno;
            ::close(fd);
            fail(path, std::string("cannot read: ") + std::strerror(error));
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

}  // namespace pavmap
