// The control model: command targets, rectangular controls with the one hit test
// they share, and the list that draws them and hands mouse presses to them.
#include "controls/control.h"

#include "graphics/graphics.h"
#include "mouse/mouse_driver.h"
#include "platform/platform.h"

std::int16_t CommandTarget::command(std::int16_t) { return 0; }

Control::Control(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h)
    : x(x), y(y), w(w), h(h) {}

Control::~Control() = default;

void Control::draw() {
    showCursor(0);
    drawColour = 0;
    fillRect(x, y, w, h);
    showCursor(1);
}

std::int16_t Control::hitTest() {
    // Both coordinates from the same mouse event.
    platform::disableInterrupts();
    const std::uint16_t sx = pressX;
    const std::uint16_t sy = pressY;
    platform::enableInterrupts();
    const std::uint16_t px = sx >> 1;
    const std::uint16_t py = sy;
    if (px < x || px >= static_cast<std::uint16_t>(x + w) || py < y ||
        py >= static_cast<std::uint16_t>(y + h))
        return 0;
    click();
    return 1;
}

void Control::click() {}

ControlList::ControlList(Control** items) : items(items) {
    for (Control** item = items; *item; ++item) (*item)->owner = this;
}

ControlList::~ControlList() {
    for (Control** item = items; *item; ++item) delete *item;
}

void ControlList::drawAll() {
    for (Control** item = items; *item; ++item) (*item)->draw();
}

void ControlList::poll() {
    if (mouseButtons == 0) return;
    for (Control** item = items; *item; ++item)
        if ((*item)->hitTest()) return;
}
