// What every backend's idle operation does first, whatever serves it.
#include "platform/machine.h"

namespace platform {

void machine::beginIdleTurn() {
    checkIdleAllowed();
    beginKeyTurn();
}

}  // namespace platform
