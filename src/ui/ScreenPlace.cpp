#include "ui/ScreenPlace.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

constexpr int kCompanionGap = 8;  // between the main window and the editor

bookwin::WindowRect Rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

QSize FrameBorders(const QWidget* w) {
  auto borders = [](const QWidget* x) {
    const QSize extra = x->frameGeometry().size() - x->size();
    return QSize(std::max(extra.width(), 0), std::max(extra.height(), 0));
  };
  if (w->testAttribute(Qt::WA_WState_Created) && w->isVisible()) return borders(w);
  // Not shown yet: the window manager will likely frame it as it framed
  // the windows already shown.
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != w && other->isVisible() && other->testAttribute(Qt::WA_WState_Created)) return borders(other);
  return {0, 0};
}

namespace {

// Resizes the client to fit the frame `want`, then moves the frame as the
// size the window really took (its minimum may exceed the screen) allows,
// the top left corner staying on the screen.
void Apply(QWidget* w, const bookwin::WindowRect& want, const bookwin::WindowRect& area) {
  const QSize borders = FrameBorders(w);
  w->resize(std::max(want.Width - borders.width(), 1), std::max(want.Height - borders.height(), 1));
  const bookwin::WindowRect frame{want.Left, want.Top, w->width() + borders.width(), w->height() + borders.height()};
  const bookwin::WindowRect at = bookwin::FitInto(frame, area);
  w->move(at.Left, at.Top);
}

}  // namespace

std::vector<bookwin::WindowRect> ScreenAreas(std::size_t* primary) {
  std::vector<bookwin::WindowRect> areas;
  const QScreen* first = QApplication::primaryScreen();
  if (primary) *primary = 0;
  for (const QScreen* s : QApplication::screens()) {
    if (s == first && primary) *primary = areas.size();
    areas.push_back(Rect(s->availableGeometry()));
  }
  return areas;
}

bookwin::WindowRect FrameOf(const QWidget* window, const bookwin::WindowRect& stored) {
  const QSize b = FrameBorders(window);
  // The window never gets smaller than its layout allows.
  const QSize least = window->layout() ? window->minimumSizeHint().expandedTo(window->minimumSize())
                                       : window->minimumSize();
  const QSize size = QSize(stored.Width, stored.Height).expandedTo(least);
  return {stored.Left, stored.Top, size.width() + b.width(), size.height() + b.height()};
}

void RestoreOnScreen(QWidget* window, const bookwin::WindowRect& stored) {
  std::size_t primary = 0;
  const auto areas = ScreenAreas(&primary);
  const bookwin::WindowRect frame = FrameOf(window, stored);
  if (areas.empty()) {
    window->resize(stored.Width, stored.Height);
    window->move(stored.Left, stored.Top);
    return;
  }
  const bookwin::WindowRect& area = areas[bookwin::AreaOf(frame, areas, primary)];
  Apply(window, bookwin::FitInto(frame, area), area);
}

void KeepOnScreen(QWidget* window) {
  RestoreOnScreen(window, {window->x(), window->y(), window->width(), window->height()});
}

void PlaceCompanion(QWidget* window, const QWidget* mainWindow, const bookwin::WindowRect& stored) {
  std::size_t primary = 0;
  const auto areas = ScreenAreas(&primary);
  const bookwin::WindowRect frame = FrameOf(window, stored);
  if (areas.empty() || !mainWindow) return RestoreOnScreen(window, stored);
  const bookwin::WindowRect main = Rect(mainWindow->frameGeometry());
  // Kept only clear of the main window: stored at another scale, it would
  // lie on top of the grid.
  for (const bookwin::WindowRect& a : areas)
    if (bookwin::Contains(a, frame) && !bookwin::Overlaps(main, frame)) {
      window->resize(stored.Width, stored.Height);
      window->move(stored.Left, stored.Top);
      return;
    }
  const bookwin::WindowRect& area = areas[bookwin::AreaOf(main, areas, primary)];
  Apply(window, bookwin::PlaceBeside(main, frame, area, kCompanionGap), area);
}

}  // namespace ui
