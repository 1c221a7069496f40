// The progress of a batch on a terminal: one line on standard error, written
// over in place, with the files done of the total, the file being worked on
// and the time since the start. Shown only when standard error is a terminal
// and the batch has more than one file; never with -q.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace pavmap {

class ProgressLine {
public:
    ProgressLine(std::size_t total, bool quiet);

    bool shown() const { return shown_; }
    // Writes the line anew: `done` files of the total finished, `current`
    // the one started last.
    void update(std::size_t done, const std::string& current);
    // Takes the line away, so that what is printed next starts a line of its
    // own; the next update writes it again.
    void clear();

private:
    bool shown_ = false;
    bool written_ = false;
    std::size_t total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The text of the line: "pavmap: 3/40 maps/cave.wld 1.2 s", the name cut and
// its control characters shown as '?' so that the line stays one line of at
// most `width` columns.
std::string progressText(std::size_t done, std::size_t total, const std::string& current,
                         double seconds, std::size_t width);

}  // namespace pavmap
