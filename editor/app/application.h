// The editor's frame: start-up, the main loop, shutdown, and the Quit command.
#pragma once

#include <cstdint>

#include "controls/control.h"

// The command the application takes.
inline constexpr std::int16_t cmdQuit = -1;

class Application : public CommandTarget {
public:
    // The start-up sequence, over the null-terminated array of the main screen.
    explicit Application(Control** items);
    // cmdQuit quits, once a modified world has been offered for saving: a save that
    // fails or gets no name keeps the editor running. Other codes are ignored.
    std::int16_t command(std::int16_t code) override;
    // The shutdown sequence.
    virtual ~Application();
    // The main loop; returns once quit is set.
    virtual void run();

    ControlList* controls = nullptr;  // owned
    std::int16_t quit = 0;
};
