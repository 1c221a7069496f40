/*
 * Queues pointer motions and button changes, then hands them to the mouse driver in turns. The two
 * ends of the queue are at different moments, so each has its own button mask: queuedHeld_ decides
 * how a new motion is queued, deliveredHeld_ whether a delivered motion ends the turn.
 */
#include "platform/host/pointer_queue.h"

#include <cstdlib>

namespace platform {
namespace {

unsigned bitOf(machine::Button b) { return 1u << static_cast<unsigned>(b); }

}  // namespace

void PointerQueue::queueMotion(DriverPoint to) {
    if (!events_.empty() && events_.back().motion) {
        // Neighbouring logical rows can share a driver row: rows 0 and 1 both map to 0. The repeat
        // would cost a turn for nothing.
        if (events_.back().to == to) return;
        if (queuedHeld_ == 0) {
            events_.back().to = to;  // merged: only the last position counts
            return;
        }
    }
    events_.push_back({true, to, machine::Button::left, false});
}

void PointerQueue::move(LogicalPoint p) {
    if (queuedHeld_ == 0 || !haveLast_) {
        queueMotion(driverPoint(p));
    } else {
        // Every logical pixel of the line from the last position to p, the
        // last one excluded (it was queued before), p included.
        const int dx = std::abs(p.x - last_.x), dy = -std::abs(p.y - last_.y);
        const int sx = last_.x < p.x ? 1 : -1, sy = last_.y < p.y ? 1 : -1;
        int error = dx + dy;
        LogicalPoint at = last_;
        while (at.x != p.x || at.y != p.y) {
            const int twice = 2 * error;
            // Bresenham's line: both tests use the error from before the step, so x and y can
            // advance together on a diagonal.
            if (twice >= dy) {
                error += dy;
                at.x += sx;
            }
            if (twice <= dx) {
                error += dx;
                at.y += sy;
            }
            queueMotion(driverPoint(at));
        }
    }
    last_ = p;
    haveLast_ = true;
}

void PointerQueue::button(machine::Button which, bool down, LogicalPoint at) {
    // Comes before the mask changes, so the way to a press is plain motion and the way to a
    // release still belongs to the stroke.
    move(at);
    queuedHeld_ = down ? queuedHeld_ | bitOf(which) : queuedHeld_ & ~bitOf(which);
    events_.push_back({false, {}, which, down});
}

void PointerQueue::deliver() {
    while (!events_.empty()) {
        const Event e = events_.front();
        events_.pop_front();
        if (e.motion) {
            machine::mouseMoveTo(e.to.x, e.to.y);
            if (deliveredHeld_ != 0) return;  // one position of a stroke a turn
        } else {
            machine::mouseButton(e.which, e.down);
            deliveredHeld_ = e.down ? deliveredHeld_ | bitOf(e.which) : deliveredHeld_ & ~bitOf(e.which);
            return;
        }
    }
}

void PointerQueue::clear() {
    events_.clear();
    haveLast_ = false;
    queuedHeld_ = deliveredHeld_ = 0;
}

}  // namespace platform
