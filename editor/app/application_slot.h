// Room for the one application, for a program or a test that decides itself
// when the application is built and when its shutdown runs: the main screen
// first, its Quit button given the address of the application built right after
// it, as the program's start-up does it.
#pragma once

#include <new>

#include "app/application.h"
#include "app/main_screen.h"

class ApplicationSlot {
public:
    ApplicationSlot() {}
    // Ends nothing: the owner runs end() when the application's shutdown is due.
    ~ApplicationSlot() {}
    ApplicationSlot(const ApplicationSlot&) = delete;
    ApplicationSlot& operator=(const ApplicationSlot&) = delete;

    // The start-up: builds the main screen, then the application over it.
    Application& start() {
        buildMainScreen(&app_);
        new (&app_) Application(mainControls);
        return app_;
    }
    // The shutdown, as at program exit.
    void end() { app_.~Application(); }
    Application& app() { return app_; }

private:
    union {
        Application app_;
    };
};
