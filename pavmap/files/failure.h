// How the work of a subcommand fails: a one-line reason that names the file,
// which main prints before ending with status 1. Mistakes in the command line
// are the argument parser's and end with status 2.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace pavmap {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the Failure "FILE: REASON", FILE shown as shownName shows it.
[[noreturn]] void fail(const std::string& file, const std::string& reason);

// Text as a message shows it, whoever made it: each control character escaped
// (\n, \r, \t, else \xHH), so that a message stays one line and sends a
// terminal nothing but text; and, past `longest` bytes, cut short with "..."
// (never inside a UTF-8 character).
std::string shownText(const std::string& text, std::size_t longest = std::string::npos);

// A file's name in a message: shownText cut past 200 bytes, more than any
// name a person types.
std::string shownName(const std::string& name);

}  // namespace pavmap
