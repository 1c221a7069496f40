// How the work of a subcommand fails: a one-line reason that names the file,
// which main prints before ending with status 1. Mistakes in the command line
// are the argument parser's and end with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace pavmap {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the Failure "FILE: REASON".
[[noreturn]] void fail(const std::string& file, const std::string& reason);

}  // namespace pavmap
