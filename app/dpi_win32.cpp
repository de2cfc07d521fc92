/*
 * Raises the process's DPI awareness at start, then answers density and metric questions for the
 * window code. Newer user32 functions are looked up at run time and kept in static locals; where
 * one is missing, older calls answer instead. Awareness must be settled before the first window
 * exists, as it is fixed from then on.
 */
#include "app/dpi_win32.h"

#include "app/dialog_layout.h"
#include "app/gdi_win32.h"

namespace tx58 {
namespace {

// A function of user32 that older Windows lack, looked up so that the program
// still starts there; nullptr when missing.
template <class F>
F user32_function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

void become_dpi_aware() {
  using GetContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
  using GetAwareness = DPI_AWARENESS(WINAPI*)(DPI_AWARENESS_CONTEXT);
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  static const auto get_context = user32_function<GetContext>("GetThreadDpiAwarenessContext");
  static const auto get_awareness =
      user32_function<GetAwareness>("GetAwarenessFromDpiAwarenessContext");
  static const auto set_context = user32_function<SetContext>("SetProcessDpiAwarenessContext");
  if (get_context && get_awareness && set_context) {
    // Awareness already in force, from the manifest for example, is kept.
    if (get_awareness(get_context()) != DPI_AWARENESS_UNAWARE) return;
    if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
        set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
      return;
  }
  if (!IsProcessDPIAware()) SetProcessDPIAware();
}

int window_dpi(HWND w) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi = user32_function<GetDpiForWindowFn>("GetDpiForWindow");
  if (get_dpi)
    if (const UINT dpi = get_dpi(w); dpi > 0) return static_cast<int>(dpi);
  // GetDpiForWindow gives 0 for a null window, so that case always ends here, with the screen's
  // density.
  const win::WindowDc screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kBaseDpi;
}

int system_metric(int index, int dpi) {
  using GetMetricFn = int(WINAPI*)(int, UINT);
  static const auto get_metric = user32_function<GetMetricFn>("GetSystemMetricsForDpi");
  if (get_metric) return get_metric(index, static_cast<UINT>(dpi));
  // GetSystemMetrics answers at the system's density: 32 at 96 becomes 48 at 144.
  return mul_div(GetSystemMetrics(index), dpi, window_dpi(nullptr));
}

}  // namespace tx58
