#include "pavmap/files/failure.h"

namespace pavmap {

void fail(const std::string& file, const std::string& reason) {
    throw Failure(file + ": " + reason);
}

}  // namespace pavmap
