// An Xvfb server of the caller's own, for real-window tests and benchmarks.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// Starts Xvfb (-noreset, 1280 x 1024 x 24) on a display number it picks as
// free, waits until it accepts clients and points DISPLAY at it. The server is
// ended, by its process id, when the object goes.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return pid_ > 0; }
    // ":N", empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace test_support
