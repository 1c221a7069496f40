/*
 * One environment variable, read afresh on each call, decides both how a program is started and
 * whether its output is rewritten; an empty value counts as unset.
 */
#include "support/wine_programs.h"

#include <cstdlib>
#include <filesystem>

namespace test_support {

namespace {

const char* wineFolder() {
    const char* folder = std::getenv("PAVONEL_WINE_PROGRAMS");
    return folder && *folder ? folder : nullptr;
}

}  // namespace

bool underWine() { return wineFolder() != nullptr; }

std::vector<std::string> commandFor(const std::string& program) {
    const char* folder = wineFolder();
    if (!folder) return {program};
    const std::string name = std::filesystem::path(program).filename().string() + ".exe";
    return {"/usr/bin/wine", (std::filesystem::path(folder) / name).string()};
}

std::string linuxLines(std::string text) {
    if (!underWine()) return text;
    std::string out;
    out.reserve(text.size());
    // Only a CR directly before an LF is dropped: "a\r\r\nb\r" keeps its first and last CR.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

}  // namespace test_support
