/*
 * Paints in a fixed order, each step over the one before: the etched frame, a patch of background
 * that interrupts it, the caption, the access key's underline. Font, brush, text and enabled state
 * are asked of the control and its parent at each paint, so nothing is kept between calls.
 */
#include "app/group_box_win32.h"

#include <algorithm>
#include <string>

#include "app/dialog_layout.h"
#include "app/gdi_win32.h"
#include "platform/detail/window_win32.h"

namespace tx58 {

void paint_group_box(HWND w, int dpi) {
  // Declared before font and so destroyed after it: the old font is selected back before EndPaint,
  // on an exception too.
  const win::PaintDc paint(w);
  const HDC dc = paint.get();
  if (!dc) return;
  // The parent's answer also sets the text colour in dc, which the caption and the underline use.
  // The brush stays the parent's and is not deleted here.
  const HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageW(
      GetParent(w), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w)));
  const win::Selection font(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT frame{};
  GetClientRect(w, &frame);
  const int width = frame.right;
  // The frame's top edge runs through the middle of the caption: with tmHeight 16 it lies at row
  // 7, the text covering rows -1 to 14.
  frame.top += tm.tmHeight / 2 - 1;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);

  // The caption without its '&'; key: the index of the underlined letter.
  const std::u16string caption = win::window_text(w);
  std::wstring text;
  int key = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "対象図形(&E)" becomes "対象図形(E)" with key 5. "&&" gives one '&' and no key, a '&' at the very
    // end is kept, and only the first key counts.
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != u'&' && key < 0) key = static_cast<int>(text.size());
    }
    text += static_cast<wchar_t>(caption[i]);
  }
  const int n = static_cast<int>(text.size());
  SIZE whole{};
  GetTextExtentPoint32W(dc, text.c_str(), n, &whole);
  const int left = scaled_length(kGroupCaptionLeft, dpi), top = -1;
  RECT back{left - 1, 0, std::min<LONG>(left + whole.cx + 1, width), top + tm.tmHeight};
  if (brush) FillRect(dc, &back, brush);
  if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, TRANSPARENT);
  RECT clip{left, top, width - left, top + tm.tmHeight};
  ExtTextOutW(dc, left, top, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(n), nullptr);

  const bool hide_keys = (SendMessageW(w, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0;
  if (key >= 0 && !hide_keys) {
    SIZE before{}, through{};
    // The underline spans the difference of two widths, the text before the key and the text
    // through it.
    GetTextExtentPoint32W(dc, text.c_str(), key, &before);
    GetTextExtentPoint32W(dc, text.c_str(), key + 1, &through);
    // One row below the letters as usual, but never below the free rows.
    const int thick = scaled_length(1, dpi);
    const int room = caption_room(static_cast<ControlId>(GetDlgCtrlID(w)), dpi);
    // At 96 dpi the first check box of kGroupBox1 leaves 16 rows free, so y is at most 15: an
    // ascent of 13 gives 13, one of 17 gives 15 instead of 17.
    const int y = std::min<int>(top + tm.tmAscent + 1, room - thick);
    RECT line{left + before.cx, y, left + through.cx, y + thick};
    if (const win::unique_hbrush ink(CreateSolidBrush(GetTextColor(dc))); ink)
      FillRect(dc, &line, ink.get());
  }
}

}  // namespace tx58
