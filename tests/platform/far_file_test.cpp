// File reads and writes straight into far blocks: one call each, the count of
// bytes moved, 0 at the end of a file and -1 for a call that fails.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

TEST(FarFile, WritesAndReadsBackUpToTheEndOfTheFile) {
    platform::headless::boot();
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int fd = fileno(file);
    std::vector<std::uint8_t> bytes(40000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 13 + 5);
    EXPECT_EQ(platform::farWrite(fd, bytes.data(), std::uint16_t(bytes.size())), 40000);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);

    // Asked for the most one call moves, the read stops at the end of the file.
    auto* block = static_cast<std::uint8_t*>(platform::farAlloc(65535));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform::farRead(fd, block, 65535), 40000);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), block));
    EXPECT_EQ(platform::farRead(fd, block, 65535), 0);
    platform::farFree(block);
    std::fclose(file);
}

TEST(FarFile, ACallThatFailsGivesMinusOne) {
    platform::headless::boot();
    std::uint8_t byte = 0;
    EXPECT_EQ(platform::farRead(-1, &byte, 1), -1);
    EXPECT_EQ(platform::farWrite(-1, &byte, 1), -1);
    const int readOnly = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(readOnly, 0);
    EXPECT_EQ(platform::farWrite(readOnly, &byte, 1), -1);
    ::close(readOnly);
}

}  // namespace
