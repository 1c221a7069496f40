// Uses the platform without booting the headless machine, as pavonel-headless
// does: prints the driver state after every idle turn, for ever.
#include <cstdio>

#include "platform/platform.h"

int main() {
    platform::MouseRegs regs;
    platform::mouseInterrupt(regs);
    for (;;) {
        platform::idle();
        regs.ax = 3;
        platform::mouseInterrupt(regs);
        std::printf("%u %u %u\n", regs.bx, regs.cx, regs.dx);  // flushed by the ending
    }
}
