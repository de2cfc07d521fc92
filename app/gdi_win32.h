// Owners of device contexts and of what is selected into them, beside the
// window layer's owners of fonts and brushes: each gives back what it took
// when its scope ends, on an exception too. Only Win32 sources include this.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/detail/window_win32.h"

namespace tx58::win {

struct DcDelete {
  void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using unique_hdc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;  // CreateCompatibleDC's
using unique_hbitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiDelete>;

// BeginPaint .. EndPaint; get() is null when there is nothing to paint on.
class PaintDc {
 public:
  explicit PaintDc(HWND w) noexcept : window_(w), dc_(BeginPaint(w, &paint_)) {}
  // Every BeginPaint has its EndPaint, a failed one too.
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// GetDC .. ReleaseDC of a window, or of the whole screen for nullptr.
class WindowDc {
 public:
  explicit WindowDc(HWND w) noexcept : window_(w), dc_(GetDC(w)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context; what it replaced goes back at the
// end, so the object can be deleted afterwards. Nothing happens for a null one.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) noexcept
      : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~Selection() {
    if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace tx58::win
