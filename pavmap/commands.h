// The subcommands of pavmap. Each is added to the program by one function in a
// file of its own; main calls them in the order the help lists them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "pavmap/files/failure.h"

namespace pavmap {

// What every subcommand may read from the program's own options.
struct Context {
    bool verbose = false;  // -v: report what was done on standard error
    bool quiet = false;    // -q: no progress line
    unsigned jobs = 0;     // --jobs: inputs worked on at once; 0 for every core
};

// Prints `text` on `stream` (stdout or stderr); inside a batch's work it is
// held and printed in the order of the inputs (batch.h).
void emit(std::FILE* stream, const std::string& text);

// With -v, prints "pavmap: TEXT" on standard error, one line (shownText);
// otherwise nothing.
inline void report(const Context& context, const std::string& text) {
    if (context.verbose) emit(stderr, "pavmap: " + shownText(text) + "\n");
}

// "1 cell", "2 cells": a count and a noun in its number.
inline std::string counted(std::uint64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

void addPaletteCommand(CLI::App& program, const Context& context);
void addRenderCommand(CLI::App& program, const Context& context);
void addExportCommand(CLI::App& program, const Context& context);
void addResizeCommand(CLI::App& program, const Context& context);
void addInfoCommand(CLI::App& program, const Context& context);
void addImportCommand(CLI::App& program, const Context& context);

}  // namespace pavmap
