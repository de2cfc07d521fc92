/*
 * Checks window placement on plain rectangles, so no real monitor is needed. place_window gets a
 * stored window, its title bar, the work areas and the nearest of them: a title bar wholly covered
 * by the areas keeps the stored position, otherwise the window moves into the nearest area.
 * fit_inside and covered_by are then tested on their own, for the move and for the coverage
 * question.
 */
#include "app/placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace tx58 {
namespace {

// A 476 x 258 window at (x, y) whose title bar is the strip inside its 3-pixel
// frame, 20 pixels tall.
ScreenBox window_at(int x, int y) { return {x, y, x + 476, y + 258}; }
ScreenBox title_of(ScreenBox w) { return {w.left + 3, w.top + 3, w.right - 3, w.top + 23}; }

const ScreenBox kLaptop{0, 0, 1024, 728};  // 1024 x 768, task bar 40 tall at the bottom
// The strip from y = -200 to 0 exists only from x = 1024 on. A window stored at (800, -100) has
// its title bar at x 803 to 1273, so the part left of 1024 lies on no screen.
const ScreenBox kRightTall{1024, -200, 2944, 880};  // second monitor, taller, to the right
const ScreenBox kLeftLow{-1280, 300, 0, 1324};      // second monitor, lower, to the left

TEST(Placement, StoredPositionOpensOnAScreen) {
  struct Case {
    const char* why;
    std::vector<ScreenBox> screens;
    ScreenBox nearest;
    ScreenPoint stored, want;
  };
  // Only the title bar decides. At (-3, -3) it spans (0, 0) to (470, 20), so the position stays
  // although the frame is outside; at (-4, 50) it begins at x = -1 and the window moves. The
  // furthest position that fits the laptop is (1024 - 476, 728 - 258) = (548, 470).
  const Case cases[] = {
      {"visible: used as stored", {kLaptop}, kLaptop, {120, 80}, {120, 80}},
      {"top-left corner of the work area", {kLaptop}, kLaptop, {-3, -3}, {-3, -3}},
      {"body below the screen, title bar seen", {kLaptop}, kLaptop, {300, 700}, {300, 700}},
      {"far off to the bottom right", {kLaptop}, kLaptop, {5000, 4000}, {548, 470}},
      {"far off to the top left", {kLaptop}, kLaptop, {-3000, -3000}, {0, 0}},
      {"title bar half out to the left", {kLaptop}, kLaptop, {-238, 100}, {0, 100}},
      {"title bar half out to the right", {kLaptop}, kLaptop, {786, 100}, {548, 100}},
      {"title bar half above the screen", {kLaptop}, kLaptop, {200, -13}, {200, 0}},
      {"title bar under the task bar", {kLaptop}, kLaptop, {200, 710}, {200, 470}},
      {"a pixel of the title bar out", {kLaptop}, kLaptop, {-4, 50}, {0, 50}},
      {"title bar across two monitors", {kLaptop, kRightTall}, kLaptop, {800, 100}, {800, 100}},
      {"on the second monitor", {kLaptop, kRightTall}, kRightTall, {2000, -150}, {2000, -150}},
      {"above the shorter monitor, beside the taller one",
       {kLaptop, kRightTall},
       kLaptop,
       {800, -100},
       {548, 0}},
      {"monitor unplugged: left of the only one", {kLaptop}, kLaptop, {-900, 500}, {0, 470}},
      {"lower left monitor, title bar above its top", {kLeftLow, kLaptop}, kLeftLow,
       {-700, 250}, {-700, 300}},
      {"no monitor reported", {}, kLaptop, {120, 80}, {120, 80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const ScreenBox w = window_at(c.stored.x, c.stored.y);
    EXPECT_EQ(place_window(w, title_of(w), c.screens, c.nearest), c.want);
  }
}

TEST(Placement, WindowLargerThanTheScreenKeepsItsTitleBarOn) {
  struct Case {
    ScreenBox window, work;
    ScreenPoint want;
  };
  // Each axis is settled by itself. A side longer than the work area starts at its left or top
  // edge, where the title bar is; a side that fits moves no further than needed, so 1 to 1025
  // becomes 0 to 1024.
  const Case cases[] = {
      {{-50, -50, 1150, 850}, kLaptop, {0, 0}},      // both ways too large
      {{2000, 10, 3100, 300}, kLaptop, {0, 10}},     // too wide only
      {{10, 900, 300, 1900}, kLaptop, {10, 0}},      // too tall only
      {{0, 0, 1024, 728}, kLaptop, {0, 0}},          // exactly the work area
      {{1, 1, 1025, 729}, kLaptop, {0, 0}},          // one pixel over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.left << ',' << c.window.top);
    EXPECT_EQ(fit_inside(c.window, c.work), c.want);
  }
}

TEST(Placement, CoverageCountsEveryPixelOnce) {
  // Right and bottom edges are exclusive: the halves meet at 512 without sharing a pixel or
  // leaving one out.
  const ScreenBox left_half{0, 0, 512, 768}, right_half{512, 0, 1024, 768};
  const ScreenBox mirror{0, 0, 1024, 768};
  struct Case {
    const char* why;
    ScreenBox box;
    std::vector<ScreenBox> areas;
    bool want;
  };
  // The mirrored case has numbers that defeat a plain sum: the box has 200 x 20 = 4000 pixels,
  // each mirror covers 124 x 20 = 2480 of them, and 4960 would look like enough.
  const Case cases[] = {
      {"inside one", {10, 10, 100, 30}, {mirror}, true},
      {"split over two halves", {400, 10, 600, 30}, {left_half, right_half}, true},
      // Two areas on the same pixels must not add up to a missing third.
      {"mirrored monitors, box partly out", {900, 10, 1100, 30}, {mirror, mirror}, false},
      {"gap between two areas", {400, 10, 600, 30}, {left_half, {520, 0, 1024, 768}}, false},
      {"touching the far edge", {1000, 0, 1024, 20}, {mirror}, true},
      {"one past the far edge", {1000, 0, 1025, 20}, {mirror}, false},
      {"no areas", {10, 10, 100, 30}, {}, false},
      {"empty box", {10, 10, 10, 30}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(covered_by(c.box, c.areas), c.want);
  }
}

}  // namespace
}  // namespace tx58
