/*
 * Starts child programs with fork and exec and gathers what they print. startProgram() prepares
 * the argument and environment arrays before it forks; the child then sets its limits and streams
 * and becomes the program. runProgram() puts pipes in place of output and errors, reads both to
 * their end and only then reaps the child, while a direct caller of startProgram() has
 * waitProgram() for that.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "support/wine_programs.h"

extern char** environ;

namespace test_support {

pid_t startProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& dir, const RunOptions& options) {
    std::vector<std::string> words = commandFor(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of words, which must not change from here on.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // A setting replaces the variable of its name: getenv takes the first.
    std::vector<std::string> settings = options.environment;
    // Names are compared with their equals sign: a setting PATH=/x hides an inherited PATH=/bin
    // but not PATHEXT=y.
    auto setHere = [&](std::string_view entry) {
        for (const auto& s : settings)
            if (const auto eq = s.find('='); entry.substr(0, eq + 1) == std::string_view(s).substr(0, eq + 1))
                return true;
        return false;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (!setHere(*e)) envp.push_back(*e);
    for (auto& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string cwd = dir.string();
    const int streams[3] = {options.input, options.output, options.errors};

    // Taken before the fork for the child to compare with: if the parent died before prctl() took
    // effect, no signal would come, but getppid() would give another process.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, options.parentDeathSignal);
    if (getppid() != parent) _exit(126);  // the parent went before the line above
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    if (options.addressSpaceLimit != RLIM_INFINITY) {
        const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
    if (options.fileSizeLimit != RLIM_INFINITY) {
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);  // inherited: writes fail with EFBIG instead
    }
    int null = -1;
    for (int fd = 0; fd < 3; ++fd) {
        if (streams[fd] == callersStream) continue;
        if (streams[fd] == nullStream && null < 0 && (null = open("/dev/null", O_RDWR)) < 0) _exit(126);
        // The copy dup2() makes has no close-on-exec flag, so it stays open in the program while
        // runProgram()'s original pipe ends close.
        if (dup2(streams[fd] == nullStream ? null : streams[fd], fd) < 0) _exit(126);
    }
    // If the caller had a standard stream closed, open() may have returned 0, 1 or 2, which must
    // stay open as the program's stream.
    if (null > STDERR_FILENO) close(null);
    if (options.searchPath)
        execvpe(argv[0], argv.data(), envp.data());
    else
        execve(argv[0], argv.data(), envp.data());
    // Reached only when exec fails. _exit() skips the exit handlers and the unflushed output that
    // the child copied from its parent.
    _exit(127);
}

int waitProgram(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program killed by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& dir, const RunOptions& options) {
    // Close-on-exec: the child keeps only the ends it takes as its streams.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        throw std::runtime_error("pipe failed");
    }
    RunOptions streams = options;
    streams.output = out[1];
    streams.errors = err[1];
    pid_t pid;
    try {
        pid = startProgram(program, args, dir, streams);
    } catch (...) {
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        throw;
    }
    // The parent must drop its write ends, or read() would never report the end of the pipes and
    // the loop below would not finish.
    close(out[1]);
    close(err[1]);
    RunResult result;
    // Both pipes at once, so that a program filling one never waits on us.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[4096];
            const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                texts[i]->append(chunk, std::size_t(n));
            } else {
                close(fds[i].fd);
                // poll() ignores a negative descriptor, so the finished pipe drops out while the
                // other is still read.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    result.status = waitProgram(pid);
    result.output = linuxLines(result.output);
    result.errors = linuxLines(result.errors);
    return result;
}

}  // namespace test_support
