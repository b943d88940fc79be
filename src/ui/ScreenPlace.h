// Windows kept on the connected screens: the Qt side of
// bookwin/ScreenFit. Positions are frame positions (QWidget::pos of a
// window), sizes client sizes, as the settings file stores them; the frame's
// borders count once the window manager has given it some.
#pragma once

#include <cstddef>
#include <vector>

#include "bookwin/ScreenFit.h"

class QSize;
class QWidget;

namespace ui {

// What the window manager's frame adds to the window's size; for a window
// not shown yet, what it adds to one already shown (none before any).
QSize FrameBorders(const QWidget* window);

// The available geometry of every connected screen, and which is primary.
std::vector<bookwin::WindowRect> ScreenAreas(std::size_t* primary = nullptr);

// The window's frame if it stood at `stored` (position and client size, at
// least the window's minimum).
bookwin::WindowRect FrameOf(const QWidget* window, const bookwin::WindowRect& stored);

// Gives the window the stored position and size, brought onto a screen:
// shrunk to fit, moved so that all of its frame shows.
void RestoreOnScreen(QWidget* window, const bookwin::WindowRect& stored);

// The window's present geometry brought onto a screen the same way.
void KeepOnScreen(QWidget* window);

// The card editor: where it was stored when that lies wholly on a screen
// and clear of the main window, else beside the main window (or over its
// right part).
void PlaceCompanion(QWidget* window, const QWidget* mainWindow, const bookwin::WindowRect& stored);

}  // namespace ui
