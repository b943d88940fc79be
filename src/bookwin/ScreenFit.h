// Where a window goes on the desktop: a stored rectangle is brought onto a
// connected screen, and the card editor is put beside the main window.
// Plain rectangle arithmetic in the window's own pixels (logical pixels in
// Qt), so every window shares it and it is tested without a screen.
//
// Rectangles are frames (the window with its title bar and borders), the
// areas are the screens' available geometry (without panels and docks).
#pragma once

#include <cstddef>
#include <vector>

#include "bookwin/BookWindow.h"

namespace bookwin {

// The index of the area the frame belongs to: the one it overlaps most;
// when it overlaps none, the nearest, the primary winning a tie. Areas
// must not be empty.
std::size_t AreaOf(const WindowRect& frame, const std::vector<WindowRect>& areas, std::size_t primary);

// The frame shrunk to the area where it is larger, then moved the least
// so that all of it lies inside.
WindowRect FitInto(WindowRect frame, const WindowRect& area);

// The frame fitted into the area it belongs to (unchanged when there is
// no area).
WindowRect FitOnScreens(const WindowRect& frame, const std::vector<WindowRect>& areas, std::size_t primary);

bool Contains(const WindowRect& outer, const WindowRect& inner);
bool Overlaps(const WindowRect& a, const WindowRect& b);

// A companion window of size `companion` (Left/Top ignored) beside the
// main frame, `gap` pixels away: right of it where the area has room, else
// left of it, else over the main window's right part; level with its top
// and always inside the area.
WindowRect PlaceBeside(const WindowRect& main, const WindowRect& companion, const WindowRect& area, int gap);

}  // namespace bookwin
