#include "converter/convert_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "converter/convert.h"

namespace pavconv {

namespace {

// True when `name` is the file open as `fd`, under whatever spelling or link.
bool isSameFile(int fd, const std::string& name) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && stat(name.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

int openOrReport(const std::string& name, int flags) {
    const int fd = (flags & O_CREAT) ? ::open(name.c_str(), flags, 0666)
                                     : ::open(name.c_str(), flags);
    if (fd < 0) std::printf("Can't open: %s\nError: %s\n", name.c_str(), std::strerror(errno));
    return fd;
}

int convertFiles(const std::string& sourceName, const std::string& targetName) {
    const int source = openOrReport(sourceName, O_RDONLY);
    if (source < 0) return failureStatus;
    // Creating the target would empty the source before it is read.
    if (isSameFile(source, targetName)) {
        std::printf("Source %s and target %s are the same file\n", sourceName.c_str(),
                    targetName.c_str());
        ::close(source);
        return failureStatus;
    }
    const int target = openOrReport(targetName, O_RDWR | O_CREAT | O_TRUNC);
    if (target < 0) {
        ::close(source);
        return failureStatus;
    }

    // Only a file of our own making is deleted on failure, never a device or a pipe.
    struct stat made;
    const bool removable = fstat(target, &made) == 0 && S_ISREG(made.st_mode);

    ConvertResult result = convertSpr(source, target);
    ::close(source);
    // The last data may only fail to reach the file at its close.
    if (::close(target) != 0 && result.status == ConvertResult::Status::done) {
        result.status = ConvertResult::Status::writeFailed;
        result.error = errno;
    }

    switch (result.status) {
    case ConvertResult::Status::done:
        std::printf("%s converted into %s\n%05" PRIu64 " bytes converted\n", sourceName.c_str(),
                    targetName.c_str(), result.bytesConverted);
        return 0;
    case ConvertResult::Status::noMemory:
        std::printf("Shortage of memory ... aborting\n");
        break;
    case ConvertResult::Status::readFailed:
        std::printf("Can't read: %s\nError: %s\n", sourceName.c_str(),
                    std::strerror(result.error));
        break;
    case ConvertResult::Status::writeFailed:
        std::printf("Can't write: %s\nError: %s\n", targetName.c_str(),
                    std::strerror(result.error));
        break;
    }
    if (removable) {
        std::printf("Unlinking %s\n", targetName.c_str());
        ::unlink(targetName.c_str());
    }
    return failureStatus;
}

}  // namespace pavconv
