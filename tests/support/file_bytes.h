// Whole files read and written, for tests that make their inputs and check
// what the programs wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes; none when it cannot be read.
Bytes readBytes(const std::string& path);
// The same, as a string, for comparing with text or with another file.
std::string readText(const std::string& path);
// Writes the file whole and gives back its path; throws std::runtime_error
// when it cannot, so that the test fails there.
std::string writeBytes(const std::string& path, const Bytes& bytes);

}  // namespace test_support
