#include "app/placement.h"

#include <algorithm>
#include <vector>

namespace tx58 {

bool covered_by(ScreenBox box, std::span<const ScreenBox> work_areas) {
  if (box.empty()) return true;
  // Cut the box along every edge of every work area inside it: each cell then
  // lies wholly inside or wholly outside each area.
  std::vector<int> xs{box.left, box.right}, ys{box.top, box.bottom};
  for (const ScreenBox& a : work_areas) {
    for (int x : {a.left, a.right})
      if (x > box.left && x < box.right) xs.push_back(x);
    for (int y : {a.top, a.bottom})
      if (y > box.top && y < box.bottom) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i)
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      auto holds = [&](const ScreenBox& a) {
        return a.left <= xs[i] && xs[i + 1] <= a.right && a.top <= ys[j] && ys[j + 1] <= a.bottom;
      };
      const bool inside = std::any_of(work_areas.begin(), work_areas.end(), holds);
      if (!inside) return false;
    }
  return true;
}

namespace {

// The start of a span of length n inside [lo, hi): moved in from either end,
// at lo when it does not fit.
int fit_span(int start, int n, int lo, int hi) {
  if (start + n > hi) start = hi - n;
  return std::max(start, lo);
}

}  // namespace

ScreenPoint fit_inside(ScreenBox window, ScreenBox work) {
  return {fit_span(window.left, window.width(), work.left, work.right),
          fit_span(window.top, window.height(), work.top, work.bottom)};
}

ScreenPoint place_window(ScreenBox window, ScreenBox title_bar,
                         std::span<const ScreenBox> work_areas, ScreenBox nearest) {
  if (covered_by(title_bar, work_areas)) return {window.left, window.top};
  return fit_inside(window, nearest);
}

}  // namespace tx58
