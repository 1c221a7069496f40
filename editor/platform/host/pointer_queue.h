// Pointer input on its way from a window to the mouse driver, one idle turn at
// a time, so that the editor's polling loop sees what it must:
//
//   - every button change in its own turn, in the order it came, however
//     quick the click;
//   - while no button is held, only the latest position: a flood of motions
//     costs one driver event, not one each;
//   - while a button is held, every position on the way, one a turn: a motion
//     becomes the line of logical pixels from the last position to the new
//     one, so that a fast stroke paints each cell it crossed.
#pragma once

#include <deque>

#include "platform/host/letterbox.h"
#include "platform/machine.h"

namespace platform {

class PointerQueue {
public:
    // The pointer went to p (logical pixels).
    void move(LogicalPoint p);
    // A button went down or up with the pointer at p.
    void button(machine::Button button, bool down, LogicalPoint at);
    bool empty() const { return events_.empty(); }
    // Hands the driver one turn's worth: the queued motions up to and
    // including one button change, or a single position while a button is held.
    void deliver();
    // Forgets everything queued and every button held.
    void clear();

private:
    struct Event {
        bool motion;
        DriverPoint to;         // motion
        machine::Button which;  // button change
        bool down;
    };
    void queueMotion(DriverPoint to);

    std::deque<Event> events_;
    LogicalPoint last_{};   // the latest position taken
    bool haveLast_ = false;
    unsigned queuedHeld_ = 0;     // the buttons held once every queued event is delivered
    unsigned deliveredHeld_ = 0;  // the buttons held in what the driver was handed
};

}  // namespace platform
