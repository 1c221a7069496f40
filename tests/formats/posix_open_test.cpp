// Opening a file to read it on POSIX: a regular file (or a link to one) opens
// blocking and close-on-exec; a FIFO, a device or a folder is refused at once
// with its errno.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/file_system.h"
#include "support/scratch_dir.h"

namespace {

class OpenRegular : public ::testing::Test {
protected:
    void SetUp() override {
        // A FIFO opened the blocking way waits for a writer that never comes:
        // the test then ends here instead of hanging.
        alarm(30);
        std::ofstream(folder / "tiles.til") << "twelve bytes";
        ASSERT_EQ(mkfifo((folder / "pipe.til").c_str(), 0600), 0);
        std::filesystem::create_directory(folder.path() / "folder.til");
        std::filesystem::create_symlink("tiles.til", folder.path() / "link.til");
    }
    void TearDown() override { alarm(0); }

    test_support::ScratchDir folder;
};

TEST_F(OpenRegular, ARegularFileOrALinkToOneOpensBlockingAndCloseOnExec) {
    for (const char* name : {"tiles.til", "link.til"}) {
        SCOPED_TRACE(name);
        const int fd = openRegular((folder / name).c_str());
        ASSERT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDONLY);
        char text[16] = {};
        EXPECT_EQ(read(fd, text, sizeof text), 12);
        EXPECT_STREQ(text, "twelve bytes");
        close(fd);
    }
}

TEST_F(OpenRegular, AnythingElseIsRefusedAtOnceWithItsReason) {
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {
        {folder / "pipe.til", EINVAL},    // no writer: a blocking open waits for ever
        {"/dev/null", EINVAL},            // a device
        {folder / "folder.til", EISDIR},  // a folder
        {folder / "missing.til", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(openRegular(c.path.c_str()), -1);
        EXPECT_EQ(errno, c.error) << std::strerror(errno);
    }
}

}  // namespace
