// Replacing a file through a temporary one: what the replaced file keeps (its
// owner, group and permission bits), names of any length the system allows, and
// the old file left as it was by every failure.
#include "formats/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/file_bytes.h"
#include "support/scratch_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::Bytes;
using test_support::readBytes;
using test_support::writeBytes;

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Replaces `path` with `content`: 0, or the errno of the step that failed.
int replace(const std::string& path, const Bytes& content) {
    FileReplacement file;
    if (const int fault = file.begin(path.c_str())) return fault;
    if (const int fault = file.write(content.data(), content.size())) return fault;
    return file.commit();
}

const Bytes oldContent = {'o', 'l', 'd'};
const Bytes newContent = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};

class Replacement : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return scratch / name; }

    test_support::ScratchDir scratch{"pavonel-replace"};
    const std::string folder = scratch.path().string();
};

// Every length of name up to the system's longest: the temporary name must fit
// beside each of them.
TEST_F(Replacement, NamesUpToTheLongestTheFolderAllows) {
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_GE(longest, 14);
    for (const long length : {1L, 8L, longest - 8, longest - 7, longest - 1, longest}) {
        SCOPED_TRACE(length);
        const std::string name(std::size_t(length), 'w');
        writeBytes(at(name), oldContent);
        ASSERT_EQ(replace(at(name), newContent), 0);
        EXPECT_EQ(readBytes(at(name)), newContent);
        EXPECT_EQ(listing(folder), std::vector<std::string>{name});
        fs::remove(at(name));
    }
}

// As root the new file takes the old one's owner and group whoever they are.
TEST_F(Replacement, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    writeBytes(at("w.wld"), oldContent);
    ASSERT_EQ(chown(at("w.wld").c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(at("w.wld").c_str(), 0664), 0);
    ASSERT_EQ(replace(at("w.wld"), newContent), 0);
    struct stat st;
    ASSERT_EQ(stat(at("w.wld").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(readBytes(at("w.wld")), newContent);
}

// A member of the file's group who does not own it may not give the new file
// to the owner, but keeps the group, so that the owner can still write it.
TEST_F(Replacement, AGroupMemberWhoIsNotTheOwnerKeepsTheGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
    writeBytes(at("w.wld"), oldContent);
    ASSERT_EQ(chown(at("w.wld").c_str(), 1234, 5678), 0);
    ASSERT_EQ(chmod(at("w.wld").c_str(), 0664), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another member of group 5678, in a process of its own.
        const gid_t groups[] = {5678};
        if (setgroups(1, groups) != 0 || setresgid(4321, 4321, 4321) != 0 ||
            setresuid(4321, 4321, 4321) != 0)
            _exit(2);
        _exit(replace(at("w.wld"), newContent) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat st;
    ASSERT_EQ(stat(at("w.wld").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(readBytes(at("w.wld")), newContent);
}

// A writer killed before it commits leaves the old file, and where the file
// system gives unnamed files, nothing else either.
TEST_F(Replacement, AWriterKilledHalfwayLeavesTheOldFile) {
    writeBytes(at("w.til"), oldContent);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement file;
        if (file.begin(at("w.til").c_str()) != 0) _exit(1);
        const Bytes block(1 << 16, 'x');
        for (int i = 0; i < 16; ++i)
            if (file.write(block.data(), block.size()) != 0) _exit(1);
        if (::write(ready[1], "w", 1) != 1) _exit(1);
        pause();  // killed here, before commit
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    const bool wrote = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(wrote);
    EXPECT_EQ(readBytes(at("w.til")), oldContent);

    const int probe = open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (probe < 0) GTEST_SKIP() << "no unnamed files here: the temporary file may stay";
    close(probe);
    EXPECT_EQ(listing(folder), std::vector<std::string>{"w.til"});
}

// Refusals, and a replacement given up after its file was complete, keep the
// old file and leave no temporary file.
TEST_F(Replacement, RefusalsAndFailuresKeepTheOldFile) {
    fs::create_directory(at("folder.wld"));
    ASSERT_EQ(mkfifo(at("pipe.wld").c_str(), 0644), 0);
    writeBytes(at("w.wld"), oldContent);
    const auto before = listing(folder);

    FileReplacement file;
    EXPECT_EQ(file.begin(at("folder.wld").c_str()), EISDIR);
    EXPECT_EQ(file.begin(at("pipe.wld").c_str()), EINVAL);
    EXPECT_STREQ(FileReplacement::faultText(EINVAL), "Not a regular file");
    EXPECT_EQ(file.begin(at("none/w.wld").c_str()), ENOENT);
    EXPECT_EQ(file.begin(""), ENOENT);

    // Written, then given up: the destructor removes what was written.
    {
        FileReplacement given;
        ASSERT_EQ(given.begin(at("w.wld").c_str()), 0);
        ASSERT_EQ(given.write(newContent.data(), newContent.size()), 0);
        ASSERT_EQ(given.finish(), 0);
        EXPECT_EQ(given.write(newContent.data(), 1), EBADF);  // nothing after finish
    }
    EXPECT_EQ(readBytes(at("w.wld")), oldContent);
    EXPECT_EQ(listing(folder), before);
}

}  // namespace
