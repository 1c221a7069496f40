#include "converter/convert_files.h"

#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "converter/convert.h"
#include "formats/file_system.h"
#include "formats/replace_file.h"

namespace pavconv {

namespace {

// True when `name` is the file open as `fd`, under whatever spelling or link.
bool isSameFile(int fd, const std::string& name) {
    FileIdentity open, named;
    return fileIdentity(fd, open) && fileIdentity(name.c_str(), named) && open == named;
}

}  // namespace

int openOrReport(const std::string& name) {
    // Only a regular file is read: a FIFO would be waited on for ever, and a
    // device (on Windows also a name such as AUX or COM1) may never end.
    const int fd = openRegular(name.c_str());
    if (fd < 0) std::printf("Can't open: %s\nError: %s\n", name.c_str(), FileReplacement::faultText(errno));
    return fd;
}

bool reportWritten() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

int convertFiles(const std::string& sourceName, const std::string& targetName) {
    const int source = openOrReport(sourceName);
    if (source < 0) return failureStatus;
    // Replacing the source by its own conversion is refused; the user meant
    // another target.
    if (isSameFile(source, targetName)) {
        std::printf("Source %s and target %s are the same file\n", sourceName.c_str(),
                    targetName.c_str());
        ::close(source);
        return failureStatus;
    }
    // The new target is written beside the old one, which stays as it is
    // until the new one is complete on the disk.
    FileReplacement target;
    if (const int error = target.begin(targetName.c_str())) {
        std::printf("Can't open: %s\nError: %s\n", targetName.c_str(),
                    FileReplacement::faultText(error));
        ::close(source);
        return failureStatus;
    }

    ConvertResult result = convertSpr(source, target.fd());
    ::close(source);
    if (result.status == ConvertResult::Status::done) {
        if (const int error = target.finish()) {
            result.status = ConvertResult::Status::writeFailed;
            result.error = error;
        }
    }

    switch (result.status) {
    case ConvertResult::Status::done:
        // Success is told only once the target is in place.
        if (const int error = target.commit()) {
            std::printf("Can't write: %s\nError: %s\n", targetName.c_str(),
                        FileReplacement::faultText(error));
            break;
        }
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
    // The new file goes; an old target of that name stays as it was.
    std::printf("Unlinking %s\n", targetName.c_str());
    return failureStatus;
}

}  // namespace pavconv
