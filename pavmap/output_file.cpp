#include "pavmap/output_file.h"

#include <cstring>

#include "pavmap/failure.h"

namespace pavmap {

namespace {
constexpr std::size_t blockSize = 1 << 18;
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (const int error = file_.begin(path_.c_str())) fail(path_, std::strerror(error));
    buffer_.reserve(blockSize);
}

void OutputFile::write(const void* data, std::size_t n) {
    if (error_) return;
    if (buffer_.size() + n > blockSize) flush();
    if (n >= blockSize) {
        if (!error_) error_ = file_.write(data, n);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + n);
}

void OutputFile::flush() {
    if (!error_ && !buffer_.empty()) error_ = file_.write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void OutputFile::commit() {
    flush();
    if (!error_) error_ = file_.commit();
    if (error_) fail(path_, std::strerror(error_));
}

}  // namespace pavmap
