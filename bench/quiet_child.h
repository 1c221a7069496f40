// Starting the program a probe measures, for the side-by-side probes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

// Starts argv[0] (found on PATH) with the null-terminated argv, its standard
// streams on /dev/null; it goes with the probe, however the probe ends. Its
// pid, or -1 when it could not be started.
inline pid_t startQuietChild(char* const argv[]) {
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execvp(argv[0], argv);
    _exit(127);
}
