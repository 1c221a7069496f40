// Rectangular controls, the command interface of their targets, and the list that
// draws the controls and hands mouse presses to them.
#pragma once

#include <cstdint>

class ControlList;

// Receives command codes from buttons. The base ignores every code.
class CommandTarget {
public:
    virtual std::int16_t command(std::int16_t code);

protected:
    ~CommandTarget() = default;
};

class Control {
public:
    Control(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h);
    virtual ~Control();
    // The base fills the rectangle black.
    virtual void draw();
    // Whether the press position lies inside; calls click first when it does.
    virtual std::int16_t hitTest();
    // The reaction to a press inside the rectangle; the base does nothing.
    virtual void click();

    ControlList* owner = nullptr;
    std::uint16_t x;
    std::uint16_t y;
    std::uint16_t w;
    std::uint16_t h;
};

// Owns the controls of a null-terminated array, not the array itself.
class ControlList {
public:
    explicit ControlList(Control** items);
    virtual ~ControlList();
    virtual void drawAll();
    // While a mouse button is held, offers the press to the controls in order.
    virtual void poll();

    Control** items;
};
