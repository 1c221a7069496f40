// A fuzz input as an open file: the readers under test take file descriptors
// (and the tile set a file name), so every input is put into an anonymous
// in-memory file, positioned at its start.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", 0)) {
        if (fd_ < 0) std::abort();
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the contents with `data` and rewinds.
    void fill(const std::uint8_t* data, std::size_t size) {
        if (ftruncate(fd_, 0) != 0) std::abort();
        if (lseek(fd_, 0, SEEK_SET) != 0) std::abort();
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = write(fd_, data + done, size - done);
            if (n <= 0) std::abort();
            done += std::size_t(n);
        }
        if (lseek(fd_, 0, SEEK_SET) != 0) std::abort();
    }

    // The whole contents, whatever the position.
    std::vector<std::uint8_t> contents() const {
        std::vector<std::uint8_t> bytes(std::size_t(lseek(fd_, 0, SEEK_END)));
        if (!bytes.empty() && pread(fd_, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size()))
            std::abort();
        return bytes;
    }

    int fd() const { return fd_; }
    // A name under which open() reaches the same file.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// A broken expectation: report it and crash, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                        \
    do {                                                                             \
        if (!(condition)) {                                                          \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                \
            std::abort();                                                            \
        }                                                                            \
    } while (0)
