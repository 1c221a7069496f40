// The mouse driver's state as function 03h reports it.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace test_support {

struct DriverState {
    std::uint16_t buttons, x, y;
    bool operator==(const DriverState&) const = default;
};

inline DriverState driverState() {
    platform::MouseRegs r;
    r.ax = 3;
    platform::mouseInterrupt(r);
    return {r.bx, r.cx, r.dx};
}

}  // namespace test_support
