// The screen's density as the window system tells it, on every Windows from
// those without per-monitor densities on. Only Win32 sources include this.
#pragma once

#include <windows.h>

namespace tx58 {

// The manifest asks for per-monitor awareness, else system awareness. Where
// neither was taken (a system that knows only the first per-monitor kind, or
// none), asks here, best first.
void become_dpi_aware();
// Pixels per inch of the monitor the window is on; the system's for nullptr
// or where the window system cannot tell monitors apart.
int window_dpi(HWND w);
// The system metric index (SM_CXICON ...) at dpi pixels per inch.
int system_metric(int index, int dpi);

}  // namespace tx58
