// Where the dialog opens: the stored place when its title bar can be seen,
// else the nearest screen. Window-free; the window side supplies the screens.
#pragma once

#include <span>

namespace tx58 {

// Screen pixels, right and bottom exclusive.
struct ScreenBox {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
};

struct ScreenPoint {
  int x, y;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// True when every pixel of box lies in one work area or another, monitors
// side by side included. An empty box counts as shown.
bool covered_by(ScreenBox box, std::span<const ScreenBox> work_areas);

// The top-left corner that puts window whole inside work, moving it as little
// as possible; a window larger than work keeps its top-left corner (title bar
// and system menu) inside.
ScreenPoint fit_inside(ScreenBox window, ScreenBox work);

// Where window goes: its own top-left corner when title_bar (screen pixels,
// moving with the window) is covered by the work areas, else fitted into
// nearest, the work area of the monitor nearest to the window.
ScreenPoint place_window(ScreenBox window, ScreenBox title_bar,
                         std::span<const ScreenBox> work_areas, ScreenBox nearest);

}  // namespace tx58
