#include "pavmap/progress_line.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "pavmap/jobs/run_jobs.h"

namespace pavmap {

namespace {

// The line stays within the 80 columns every terminal has.
constexpr std::size_t lineWidth = 79;

// Takes the line back to its start and erases it.
constexpr const char* eraseLine = "\r\x1b[K";

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string progressText(std::size_t done, std::size_t total, const std::string& current,
                         double seconds, std::size_t width) {
    char time[32];
    std::snprintf(time, sizeof time, " %.1f s", seconds);
    const std::string head = "pavmap: " + std::to_string(done) + "/" + std::to_string(total) + " ";
    // The name's characters, a control character shown as '?'.
    std::vector<std::string> characters;
    for (const char c : current) {
        if (!continuationByte(c) || characters.empty()) characters.emplace_back();
        const unsigned char byte = static_cast<unsigned char>(c);
        characters.back() += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    const std::size_t fixed = head.size() + std::strlen(time);
    const std::size_t room = width > fixed + 8 ? width - fixed : 8;
    std::string name;
    std::size_t first = 0;
    // Too long a name keeps its end, which tells files of one folder apart.
    if (characters.size() > room) {
        name = "...";
        first = characters.size() - (room - 3);
    }
    for (std::size_t k = first; k < characters.size(); ++k) name += characters[k];
    return head + name + time;
}

ProgressLine::ProgressLine(std::size_t total, bool quiet)
    : shown_(total > 1 && !quiet && errorsOnTerminal()), total_(total) {}

void ProgressLine::update(std::size_t done, const std::string& current) {
    if (!shown_) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::fprintf(stderr, "%s%s", eraseLine,
                 progressText(done, total_, current, seconds, lineWidth).c_str());
    std::fflush(stderr);
    written_ = true;
}

void ProgressLine::clear() {
    if (!written_) return;
    std::fputs(eraseLine, stderr);
    std::fflush(stderr);
    written_ = false;
}

}  // namespace pavmap
