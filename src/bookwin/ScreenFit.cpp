/*
 * Rectangle arithmetic for window placement. Overlap and Distance2 rank the screen areas for
 * AreaOf. FitInto shrinks a frame to one area and then clamps it inside, and FitOnScreens and
 * PlaceBeside are built from those two. Right and bottom edges are summed in 64 bits, so
 * rectangles near the int range do not overflow.
 */
#include "bookwin/ScreenFit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace bookwin {

namespace {

std::int64_t Overlap(const WindowRect& a, const WindowRect& b) {
  // The smaller right edge minus the larger left edge: a at 0 width 100 and b at 80 width 100 give
  // 100 - 80 = 20. Zero or less means the rectangles do not overlap on that axis.
  const std::int64_t w = std::min<std::int64_t>(std::int64_t{a.Left} + a.Width, std::int64_t{b.Left} + b.Width) -
                         std::max(a.Left, b.Left);
  const std::int64_t h = std::min<std::int64_t>(std::int64_t{a.Top} + a.Height, std::int64_t{b.Top} + b.Height) -
                         std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Gap between [a, a + aw) and [b, b + bw) along one axis (0 when they meet).
std::int64_t Gap(std::int64_t a, std::int64_t aw, std::int64_t b, std::int64_t bw) {
  // For example, a = 0, aw = 10, b = 15 gives a gap of 5 on that axis; overlapping or touching
  // spans give 0.
  if (a + aw <= b) return b - (a + aw);
  if (b + bw <= a) return a - (b + bw);
  return 0;
}

// In double: the squares of two gaps near the int range overflow 64 bits.
double Distance2(const WindowRect& a, const WindowRect& b) {
  const auto dx = static_cast<double>(Gap(a.Left, a.Width, b.Left, b.Width));
  const auto dy = static_cast<double>(Gap(a.Top, a.Height, b.Top, b.Height));
  return dx * dx + dy * dy;
}

// Moves [pos, pos + len) the least into [lo, lo + room); len <= room.
int Into(int pos, int len, int lo, int room) {
  // The upper bound lo + room - len is the last start that keeps the end inside. For example, pos
  // 900, len 300, lo 0, room 1000 gives 700.
  return static_cast<int>(std::clamp<std::int64_t>(pos, lo, std::int64_t{lo} + room - len));
}

}  // namespace

std::size_t AreaOf(const WindowRect& frame, const std::vector<WindowRect>& areas, std::size_t primary) {
  // A primary index out of range falls back to area 0.
  if (primary >= areas.size()) primary = 0;
  std::size_t best = primary;
  std::int64_t most = 0;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const std::int64_t o = Overlap(frame, areas[i]);
    if (o > most) {
      most = o;
      best = i;
    }
  }
  // The overlap test is strict, so among equal overlaps the earliest area keeps the place.
  if (most > 0 || areas.empty()) return best;
  // The search starts from the primary's distance and needs a strictly smaller one, so the primary
  // wins a tie.
  double nearest = Distance2(frame, areas[primary]);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const double d = Distance2(frame, areas[i]);
    if (d < nearest) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

WindowRect FitInto(WindowRect frame, const WindowRect& area) {
  // Width and height are shrunk first, so Into's rule len <= room holds; an area of negative size
  // counts as 0.
  frame.Width = std::clamp(frame.Width, 0, std::max(area.Width, 0));
  frame.Height = std::clamp(frame.Height, 0, std::max(area.Height, 0));
  frame.Left = Into(frame.Left, frame.Width, area.Left, area.Width);
  frame.Top = Into(frame.Top, frame.Height, area.Top, area.Height);
  return frame;
}

WindowRect FitOnScreens(const WindowRect& frame, const std::vector<WindowRect>& areas, std::size_t primary) {
  if (areas.empty()) return frame;
  return FitInto(frame, areas[AreaOf(frame, areas, primary)]);
}

bool Contains(const WindowRect& outer, const WindowRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top &&
         std::int64_t{inner.Left} + inner.Width <= std::int64_t{outer.Left} + outer.Width &&
         std::int64_t{inner.Top} + inner.Height <= std::int64_t{outer.Top} + outer.Height;
}

bool Overlaps(const WindowRect& a, const WindowRect& b) { return Overlap(a, b) > 0; }

WindowRect PlaceBeside(const WindowRect& main, const WindowRect& companion, const WindowRect& area, int gap) {
  // The size is fitted first, so r.Width never exceeds the area. The final FitInto also pulls Top
  // inside when main.Top lies outside the area.
  WindowRect r = FitInto({0, 0, companion.Width, companion.Height}, area);
  r.Top = main.Top;
  const std::int64_t areaRight = std::int64_t{area.Left} + area.Width;
  const std::int64_t right = std::int64_t{main.Left} + main.Width + gap;
  const std::int64_t left = std::int64_t{main.Left} - gap - r.Width;
  // For example, main Left 100, Width 600, gap 8, a companion width of 300 and an area of 0 to
  // 1280 give right = 708; 708 + 300 = 1008 fits, so Left is 708.
  if (right + r.Width <= areaRight) r.Left = static_cast<int>(right);
  else if (left >= area.Left) r.Left = static_cast<int>(left);
  else r.Left = main.Left + main.Width - r.Width;  // right edges together
  return FitInto(r, area);
}

}  // namespace bookwin
