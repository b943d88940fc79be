// Bringing stored window rectangles onto the screens, and the card
// editor's place beside the main window.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "bookwin/ScreenFit.h"

namespace bookwin {
// Two rectangles are equal when all four fields match, so EXPECT_EQ can compare results whole.
bool operator==(const WindowRect& a, const WindowRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
}
// Prints a rectangle as "left,top widthxheight", so a failed case shows both rectangles in a
// readable form.
std::ostream& operator<<(std::ostream& o, const WindowRect& r) {
  return o << r.Left << ',' << r.Top << ' ' << r.Width << 'x' << r.Height;
}
}  // namespace bookwin

namespace {

using bookwin::WindowRect;

// A 1280x800 screen at 200 % (640x400 logical) with a panel of 20 at the
// top, and a second 800x600 screen to its right.
const WindowRect kSmall{0, 20, 640, 380};
// Starts exactly at the right edge of kSmall (x 640), so the two areas touch but do not overlap.
const WindowRect kRight{640, 0, 800, 600};

// One FitOnScreens case: the stored frame, the screens' work areas, the index of the primary one,
// and the frame expected back.
struct FitCase {
  const char* what;
  WindowRect frame;
  std::vector<WindowRect> areas;
  std::size_t primary;
  WindowRect want;
};

// Worked example, "saved at 100 %": the height of 480 shrinks to 380, and the left edge moves to
// 640 - 440 = 200 so the right edge meets the area's. In "straddling", kSmall holds 140 x 300 of
// the frame and kRight holds 260 x 300, so the frame moves onto kRight at x 640. In the two
// "equally far" cases, the frame at 140..160 is 40 away from each area, so the primary index
// decides the screen.
TEST(ScreenFit, StoredRectanglesComeOntoAScreen) {
  const std::vector<WindowRect> one{kSmall};
  const std::vector<WindowRect> two{kSmall, kRight};
  const FitCase cases[] = {
      {"inside stays", {8, 28, 300, 200}, one, 0, {8, 28, 300, 200}},
      {"exactly the area stays", kSmall, one, 0, kSmall},
      {"saved at 100 % on a wide screen, seen at 200 %", {1312, 8, 440, 480}, one, 0, {200, 20, 440, 380}},
      {"runs past the bottom: moves up", {8, 300, 600, 300}, one, 0, {8, 100, 600, 300}},
      {"under the top panel: moves down", {8, 0, 300, 200}, one, 0, {8, 20, 300, 200}},
      {"larger than the area: shrinks and fills it", {-50, -50, 2000, 1999}, one, 0, kSmall},
      {"left of every screen", {-900, 100, 200, 100}, one, 0, {0, 100, 200, 100}},
      {"far below", {100, 5000, 200, 100}, one, 0, {100, 300, 200, 100}},
      {"mostly on the second screen goes there", {1000, 100, 400, 300}, two, 0, {1000, 100, 400, 300}},
      {"straddling: the larger overlap wins", {500, 50, 400, 300}, two, 0, {640, 50, 400, 300}},
      {"off every screen, nearest is the second", {3000, 100, 400, 300}, two, 0, {1040, 100, 400, 300}},
      {"off every screen, equally far: the primary", {140, 0, 20, 20}, {{0, 0, 100, 100}, {200, 0, 100, 100}}, 1,
       {200, 0, 20, 20}},
      {"the same with the other primary", {140, 0, 20, 20}, {{0, 0, 100, 100}, {200, 0, 100, 100}}, 0,
       {80, 0, 20, 20}},
      {"no screen known: unchanged", {5000, 5000, 10, 10}, {}, 0, {5000, 5000, 10, 10}},
      {"a primary index out of range counts as the first", {-900, 20, 100, 100}, two, 7, {0, 20, 100, 100}},
  };
  for (const FitCase& c : cases)
    EXPECT_EQ(bookwin::FitOnScreens(c.frame, c.areas, c.primary), c.want) << c.what;
}

// Each coordinate is close to the int maximum, so adding left and width would overflow a 32-bit
// int if computed naively.
TEST(ScreenFit, ExtremeValuesDoNotOverflow) {
  const WindowRect huge{2147483000, 2147483000, 2147483000, 2147483000};
  EXPECT_EQ(bookwin::FitInto(huge, kSmall), kSmall);
  EXPECT_EQ(bookwin::AreaOf(huge, {kSmall, kRight}, 0), 1u);  // nearer to the right one
  EXPECT_FALSE(bookwin::Contains(kSmall, huge));
  EXPECT_TRUE(bookwin::Contains(kSmall, {0, 20, 640, 380}));
  // A top of 19 is one pixel above the area's top of 20, so the frame is not contained.
  EXPECT_FALSE(bookwin::Contains(kSmall, {0, 19, 640, 380}));
  // Frames that only touch do not overlap.
  EXPECT_FALSE(bookwin::Overlaps({0, 0, 10, 10}, {10, 0, 10, 10}));
  EXPECT_TRUE(bookwin::Overlaps({0, 0, 10, 10}, {9, 9, 10, 10}));
  // A zero-sized frame overlaps nothing, even where it lies inside the other frame.
  EXPECT_FALSE(bookwin::Overlaps({0, 0, 0, 0}, {0, 0, 10, 10}));
}

// One PlaceBeside case: the main window, the editor's stored size, the work area, and the place
// expected, with a gap of 8.
struct BesideCase {
  const char* what;
  WindowRect main;
  WindowRect editor;
  WindowRect area;
  WindowRect want;
};

// Worked examples: with room, the editor goes to the right at 8 + 640 + 8 = 656. "Exactly room"
// ends at 960 + 440 = 1400, the area's right edge. On the left it goes to 500 - 8 - 440 = 52.
// "Main low" keeps the editor's bottom at 1000, so its top is 1000 - 480 = 520.
TEST(ScreenFit, CompanionBesideTheMainWindow) {
  const WindowRect wide{0, 0, 1400, 1000};
  const BesideCase cases[] = {
      {"room on the right", {8, 8, 640, 480}, {0, 0, 440, 480}, wide, {656, 8, 440, 480}},
      {"exactly room on the right", {8, 8, 944, 480}, {0, 0, 440, 480}, wide, {960, 8, 440, 480}},
      {"room only on the left", {500, 8, 880, 480}, {0, 0, 440, 480}, wide, {52, 8, 440, 480}},
      {"no room either side: over the right part", {0, 20, 640, 380}, {0, 0, 440, 480}, kSmall,
       {200, 20, 440, 380}},
      {"wider than the area: fills it", {0, 20, 640, 380}, {0, 0, 900, 100}, kSmall, {0, 20, 640, 100}},
      {"main low on the screen: the editor stays inside", {8, 900, 300, 100}, {0, 0, 440, 480}, wide,
       {316, 520, 440, 480}},
      {"main partly off the right edge", {1200, 8, 640, 480}, {0, 0, 440, 480}, wide, {752, 8, 440, 480}},
  };
  for (const BesideCase& c : cases) EXPECT_EQ(bookwin::PlaceBeside(c.main, c.editor, c.area, 8), c.want) << c.what;
}

}  // namespace
