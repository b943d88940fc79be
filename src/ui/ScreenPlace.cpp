#include "ui/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

namespace {

constexpr int kCompanionGap = 8;  // between the main window and the editor

bookwin::WindowRect Rect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// What the borders add to the client size (nothing before the window is
// shown, or without a window manager).
QSize Borders(const QWidget* w) {
  if (!w->isWindow() || !w->testAttribute(Qt::WA_WState_Created)) return {0, 0};
  const QSize extra = w->frameGeometry().size() - w->size();
  return {std::max(extra.width(), 0), std::max(extra.height(), 0)};
}

// Resizes the client to fit the frame `want`, then moves the frame as the
// size the window really took (its minimum may exceed the screen) allows,
// the top left corner staying on the screen.
void Apply(QWidget* w, const bookwin::WindowRect& want, const bookwin::WindowRect& area) {
  const QSize borders = Borders(w);
  w->resize(std::max(want.Width - borders.width(), 1), std::max(want.Height - borders.height(), 1));
  const bookwin::WindowRect frame{want.Left, want.Top, w->width() + borders.width(), w->height() + borders.height()};
  const bookwin::WindowRect at = bookwin::FitInto(frame, area);
  w->move(at.Left, at.Top);
}

}  // namespace

std::vector<bookwin::WindowRect> ScreenAreas(std::size_t* primary) {
  std::vector<bookwin::WindowRect> areas;
  const QScreen* first = QGuiApplication::primaryScreen();
  if (primary) *primary = 0;
  for (const QScreen* s : QGuiApplication::screens()) {
    if (s == first && primary) *primary = areas.size();
    areas.push_back(Rect(s->availableGeometry()));
  }
  return areas;
}

bookwin::WindowRect FrameOf(const QWidget* window, const bookwin::WindowRect& stored) {
  const QSize b = Borders(window);
  return {stored.Left, stored.Top, stored.Width + b.width(), stored.Height + b.height()};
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
  for (const bookwin::WindowRect& a : areas)
    if (bookwin::Contains(a, frame)) {
      window->resize(stored.Width, stored.Height);
      window->move(stored.Left, stored.Top);
      return;
    }
  if (areas.empty() || !mainWindow) return RestoreOnScreen(window, stored);
  const bookwin::WindowRect main = Rect(mainWindow->frameGeometry());
  const bookwin::WindowRect& area = areas[bookwin::AreaOf(main, areas, primary)];
  Apply(window, bookwin::PlaceBeside(main, frame, area, kCompanionGap), area);
}

}  // namespace ui
