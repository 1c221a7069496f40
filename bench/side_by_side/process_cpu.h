// CPU time of a running process, for the side-by-side probes.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <fstream>
#include <string>

// CPU time, in ns, of every thread the process has now (each thread's
// schedstat: the time it ran, as the scheduler counts it).
inline long long processCpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    long long total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            long long ns = 0;
            if (stat >> ns) total += ns;
        }
        closedir(dir);
    }
    return total;
}
