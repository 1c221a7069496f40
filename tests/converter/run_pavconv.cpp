#include "run_pavconv.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

pid_t startPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   int out, rlim_t fileSizeLimit) {
    std::vector<char*> argv;
    std::string program = PAVCONV_PATH;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = dir.string();

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec. A pavconv that
        // hangs goes with the test that ran it, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(126);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // inherited: writes fail with EFBIG instead
        }
        dup2(out, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitPavconv(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runPavconv(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     rlim_t fileSizeLimit, const char* outputPath) {
    RunResult result;
    if (outputPath) {
        const int out = open(outputPath, O_WRONLY | O_CLOEXEC);
        if (out < 0) throw std::runtime_error("cannot open the output file");
        const pid_t pid = startPavconv(dir, args, out, fileSizeLimit);
        close(out);
        result.status = waitPavconv(pid);
        return result;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_t pid;
    try {
        pid = startPavconv(dir, args, out[1], fileSizeLimit);
    } catch (...) {
        close(out[0]);
        close(out[1]);
        throw;
    }
    close(out[1]);
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(out[0], chunk, sizeof chunk);
        if (n > 0)
            result.output.append(chunk, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(out[0]);
    result.status = waitPavconv(pid);
    return result;
}
