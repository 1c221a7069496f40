// What the SDL backend needs of the desktop system beneath SDL, where SDL does
// not give it: one source per system, chosen at link time (x11/desktop.cpp on
// Linux, windows/desktop.cpp on Windows).
#pragma once

#include <SDL.h>

namespace platform::sdl::desktop {

// Before SDL starts its video.
void beforeVideo();
// Once SDL's video has started, with the name of its driver.
void videoStarted(const char* driver);
// Cuts `width` and `height` (what SDL says of the window) to the size in
// pixels the window really has on the display, where the two can differ.
void realWindowSize(SDL_Window* window, int& width, int& height);

}  // namespace platform::sdl::desktop
