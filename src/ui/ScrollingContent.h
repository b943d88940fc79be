// A window's content that scrolls when the screen is smaller than the
// content's minimum size (a small screen at 200 %), instead of the window
// running past the screen's edge. On a large enough screen nothing scrolls
// and the window's minimum size is the content's, as without it.
#pragma once

class QWidget;

namespace ui {

// Fills the window with a scroll area and returns the widget inside it,
// on which the caller puts the window's layout.
QWidget* ScrollingContent(QWidget* window);

}  // namespace ui
