// The SDL window that shows the 320 x 200 frame: 4:3 aspect correction through
// a logical size of 320 x 240, letterboxed, nearest-neighbour scaling, drawn by
// the program itself into the window's surface.
//
// Each presentation converts and sends only the parts of the picture that
// changed since the last one; a palette change, a new window size or an
// exposed window repaints the whole window, bars included.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/host/letterbox.h"
#include "platform/host/shown_frame.h"
#include "platform/sdl/picture_scale.h"

namespace platform::sdl {

inline constexpr int defaultWidth = 960;
inline constexpr int defaultHeight = 720;

class Screen {
public:
    // Opens the window "Pavonel"; SDL's video must be initialised (see
    // prepareVideo). Ends the program with a message when the window cannot be
    // made or drawn in.
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Shows what changed in the frame since the last time: everything when the
    // palette changed or when the window needs repainting (whole).
    void present(const std::uint8_t* frame, const std::uint8_t* dac, bool paletteChanged, bool whole);
    void toggleFullScreen();
    // The logical position of the pointer at (x, y) in window points, for the
    // picture as it now stands in the window.
    LogicalPoint pointer(int x, int y) const;

private:
    SDL_Surface* surface();
    void presentWhole(SDL_Surface* surface);
    void fitToWindow(SDL_Surface* surface);

    SDL_Window* window_ = nullptr;
    PictureScale scale_;
    int width_ = 0, height_ = 0;  // the part of the surface the window shows
    float pixelsPerPoint_ = 1;
    ShownFrame shown_;
    // PAVONEL_PRESENT=whole in the environment: every presentation repaints
    // the whole window, the reference the real-window tests compare against.
    bool alwaysWhole_ = false;
};

// Initialises SDL's video for drawing into the window's surface. Ends the
// program with a message when there is no display.
void prepareVideo();

}  // namespace platform::sdl
