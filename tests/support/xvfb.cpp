#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/run_program.h"

namespace test_support {

Xvfb::Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    // The reading end stays here; the server writes to the other.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server goes with its parent however that ends, and holds none of
    // its output streams (a test runner waits for those to close).
    RunOptions options;
    options.input = options.output = options.errors = nullStream;
    options.searchPath = true;
    options.parentDeathSignal = SIGTERM;
    try {
        // -displayfd: the server takes a free number and writes it once ready.
        pid_ = startProgram("Xvfb",
                            {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                             "-noreset", "-nolisten", "tcp"},
                            {}, options);
    } catch (const std::runtime_error&) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    close(fds[1]);
    // The server writes the number and its newline in separate writes, and
    // exits if the second finds the pipe closed: read up to the newline.
    std::string number;
    char c = 0;
    while (number.size() < 16) {
        ssize_t got = read(fds[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty() || c != '\n') {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

}  // namespace test_support
