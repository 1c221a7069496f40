// convertSpr over open files, with buffers of every small size, so that
// sprites and their size bytes fall across every buffer boundary.
#include "converter/convert.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "spr_fixtures.h"

namespace {

using namespace spr_fixtures;
using pavconv::ConvertResult;
using pavconv::convertSpr;

// The TIL file for `spr`, straight from the SPR layout: the first sprite's
// size for all, pixels of sprite k at 2 + k * (size + 2), whole sprites only.
Bytes expectedTil(const Bytes& spr) {
    const int width = spr.size() > 0 ? std::uint8_t(spr[0]) : 16;
    const int height = spr.size() > 1 ? std::uint8_t(spr[1]) : 16;
    const std::size_t size = std::size_t(width) * height;
    Bytes til = tilHeader(width, height);
    for (std::size_t at = 2; at + size <= spr.size(); at += size + 2) til += spr.substr(at, size);
    return til;
}

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

File fileHolding(const Bytes& bytes) {
    File file(std::tmpfile(), &std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    std::fflush(file.get());
    std::rewind(file.get());
    return file;
}

Bytes contents(int fd) {
    Bytes bytes;
    char chunk[4096];
    lseek(fd, 0, SEEK_SET);
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, std::size_t(n));
    return bytes;
}

TEST(ConvertSpr, EveryBufferSizeGivesTheSameTiles) {
    struct Size { int width, height; };
    for (const Size s : {Size{1, 1}, Size{3, 1}, Size{2, 3}, Size{16, 16}}) {
        const int size = s.width * s.height;
        for (int count : {0, 1, 2, 7}) {
            // Nothing after the last sprite, part of the size bytes, the size
            // bytes alone, part of the pixels.
            for (const Bytes& tail : {Bytes(), Bytes("\x05"), Bytes("\x05\x05"),
                                      Bytes("\x05\x05") + pixels(9, size - 1)}) {
                const Bytes spr = spr_fixtures::spr(s.width, s.height, count, 7, 7) + tail;
                const Bytes expected = expectedTil(spr);
                for (int buffer = 1; buffer <= 3 * (size + 2) + 3; ++buffer) {
                    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << ", " << count
                                                    << " sprites, tail of " << tail.size()
                                                    << ", buffer " << buffer);
                    const File source = fileHolding(spr);
                    const File target = fileHolding("");
                    const ConvertResult result =
                        convertSpr(fileno(source.get()), fileno(target.get()), buffer);
                    ASSERT_EQ(result.status, ConvertResult::Status::done);
                    ASSERT_EQ(result.bytesConverted, expected.size() - 20);
                    ASSERT_EQ(contents(fileno(target.get())), expected);
                }
            }
        }
    }
}

// A read that fails after the first sprites arrived, not at the end of the
// file: the source is this process's memory, read up to an unmapped page.
TEST(ConvertSpr, ReadErrorAfterSomeSpritesIsReported) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* bytes = static_cast<char*>(mapped);
    const Bytes sprites = spr(16, 16, int(page / 258));
    std::memcpy(bytes, sprites.data(), sprites.size());
    ASSERT_EQ(munmap(bytes + page, page), 0);

    const int source = open("/proc/self/mem", O_RDONLY);
    ASSERT_GE(source, 0) << std::strerror(errno);
    ASSERT_EQ(lseek(source, off_t(reinterpret_cast<std::uintptr_t>(bytes)), SEEK_SET),
              off_t(reinterpret_cast<std::uintptr_t>(bytes)));
    const File target = fileHolding("");
    // A buffer smaller than the page: the first sprites are written before the error.
    const ConvertResult result = convertSpr(source, fileno(target.get()), 1024);
    close(source);
    munmap(bytes, page);

    EXPECT_EQ(result.status, ConvertResult::Status::readFailed);
    EXPECT_EQ(result.error, EIO);
    EXPECT_GT(result.bytesConverted, 0u);
}

}  // namespace
