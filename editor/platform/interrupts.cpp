// The interrupt flag. Driver events are delivered only from idle(), so the flag
// guards nothing by itself; it lets idle() catch a wait entered with interrupts
// off, which on the real machine would hang it.
#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace platform {
namespace {
bool enabled = true;
}

void disableInterrupts() { enabled = false; }
void enableInterrupts() { enabled = true; }
bool interruptsEnabled() { return enabled; }

void machine::resetInterrupts() { enabled = true; }

void machine::checkIdleAllowed() {
    if (!enabled) {
        std::fputs("pavonel: idle entered with interrupts disabled\n", stderr);
        std::abort();
    }
}

}  // namespace platform
