// Points on the main screen's controls, for scripts that press them: each a few
// pixels inside the control's top-left corner, clear of its edges.
#pragma once

#include <string>
#include <string_view>

#include "app/main_screen.h"

struct Point {
    unsigned x, y;
    bool operator==(const Point&) const = default;
};

constexpr Point inside(ScreenPlace p) { return {p.x + 5u, p.y + 5u}; }

inline constexpr Point loadTilButton = inside(loadTilPlace);
inline constexpr Point loadWldButton = inside(loadWldPlace);
inline constexpr Point saveWldButton = inside(saveWldPlace);
inline constexpr Point wldInfoButton = inside(wldInfoPlace);
inline constexpr Point redimButton = inside(redimPlace);
inline constexpr Point quitButton = inside(quitPlace);
inline constexpr Point tileLeft = inside(previousTilePlace);
inline constexpr Point tileRight = inside(nextTilePlace);
inline constexpr Point scrollUp = inside(scrollUpPlace);
inline constexpr Point scrollDown = inside(scrollDownPlace);
inline constexpr Point scrollLeft = inside(scrollLeftPlace);
inline constexpr Point scrollRight = inside(scrollRightPlace);
// A place in the right-hand column where no control stands.
inline constexpr Point emptyColumn{300, 60};

// The script lines that press and release a button at p, or move the pointer there.
inline std::string click(Point p, std::string_view button = "left") {
    return "click " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
           std::string(button) + "\n";
}
inline std::string move(Point p) {
    return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}
