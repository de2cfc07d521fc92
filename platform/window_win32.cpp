/*
 * Wraps Win32 calls for fonts, brushes, icons, windows, combo lists and dialogs so that callers
 * pass and get UTF-16 text and plain integers. Text is turned into wide strings just before a call
 * that takes it. The functions keep no state between calls: what they change lives in the window
 * or control whose handle they are given. Where a size depends on borders the system draws, the
 * code sets it, measures the result and corrects the difference.
 */
#include "platform/detail/window_win32.h"

#include <imm.h>

#include <algorithm>
#include <vector>

#include "platform/detail/program_path.h"

namespace tx58::win {

unique_hfont make_font(std::u16string_view face, int pixel_height) {
  LOGFONTW lf{};
  lf.lfHeight = -pixel_height;  // negative: the character height, not the cell
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  // LF_FACESIZE is 32, so at most 31 characters are copied. lf{} has already zeroed the array,
  // which leaves the terminator in place without writing one.
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = static_cast<wchar_t>(face[i]);
  return unique_hfont(CreateFontIndirectW(&lf));
}

unique_hbrush make_brush(COLORREF colour) { return unique_hbrush(CreateSolidBrush(colour)); }

unique_hicon load_icon(HINSTANCE instance, int id, int size) {
  return unique_hicon(static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

std::u16string module_path() { return tx58::detail::program_path(); }

std::u16string window_text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  // Zero stands for an empty text as well as for a failed call; both give an empty string.
  if (n <= 0) return {};
  std::vector<wchar_t> buf(static_cast<std::size_t>(n) + 1);
  // The reported length can be larger than the text, and the text can change between the two
  // calls, so the number of characters copied decides the result and not n. The extra element in
  // buf is for the terminator.
  const int got = GetWindowTextW(h, buf.data(), n + 1);
  return std::u16string(buf.begin(), buf.begin() + std::max(got, 0));
}

void set_window_text(HWND h, std::u16string_view text) {
  SetWindowTextW(h, wide_string(text).c_str());
}

// The rectangle holds edges while the window call wants a width and height, hence the
// subtractions. For a child window the menu argument carries the control id. Returns null when
// creation fails.
HWND create_child(HWND parent, HINSTANCE instance, const ChildParams& p, HFONT font) {
  const RECT& r = p.rect;
  HWND h = CreateWindowExW(p.ex_style, p.window_class, wide_string(p.text).c_str(),
                           WS_CHILD | WS_VISIBLE | p.style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), instance, nullptr);
  // The control uses the font without owning it, so the caller must keep the font alive as long as
  // the control.
  if (h && font) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return h;
}

bool is_checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void set_checked(HWND button, bool on) {
  SendMessageW(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

int list_selection(HWND combo) {
  const LRESULT i = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return i == CB_ERR ? -1 : static_cast<int>(i);
}

void set_list_selection(HWND combo, int index) {
  // When this query fails it gives CB_ERR, which is -1, so no index passes the range test and the
  // selection is cleared.
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // CB_SETCURSEL with -1 clears; any other bad index is turned into -1 here so
  // that no list ever keeps a stale selection.
  const WPARAM i =
      index >= 0 && index < count ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1);
  SendMessageW(combo, CB_SETCURSEL, i, 0);
}

namespace {

// Replaces the whole list and leaves nothing selected, so a caller sets the selection after the
// items. The temporary wide string lives until SendMessageW has returned.
template <class Text>
void fill_list(HWND combo, std::span<const Text> items) {
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const auto& item : items)
    SendMessageW(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(wide_string(std::u16string_view(item)).c_str()));
}

}  // namespace

void set_list_items(HWND combo, std::span<const std::u16string> items) { fill_list(combo, items); }
void set_list_items(HWND combo, std::span<const std::u16string_view> items) {
  fill_list(combo, items);
}

void set_closed_list_height(HWND combo, int height) {
  // The closed height is the selection field plus borders that differ between
  // systems: set the field, measure, correct once.
  LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR) return;
  // Item index -1 addresses the selection field. With 24 wanted, 21 measured and a field of 15,
  // the field becomes 18 and the next round finds 24 and returns. Three rounds bound the loop if
  // the control never settles.
  for (int tries = 0; tries < 3; ++tries) {
    RECT r{};
    GetWindowRect(combo, &r);
    const int now = r.bottom - r.top;
    if (now == height) return;
    field += height - now;
    if (field < 1) return;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

void input_method_off(HWND control) { ImmAssociateContext(control, nullptr); }

void message_box(HWND owner, std::u16string_view text, std::u16string_view caption) {
  MessageBoxW(owner, wide_string(text).c_str(), wide_string(caption).c_str(), MB_OK);
}

INT_PTR run_dialog(HINSTANCE instance, DWORD style, DWORD ex_style, std::u16string_view caption,
                   DLGPROC proc, LPARAM param) {
  // DLGTEMPLATE, then empty menu and class arrays, then the caption; WORD
  // aligned, and the whole template DWORD aligned (vector of DWORD).
  std::vector<WORD> words;
  // Low word first, the order in which a little-endian DWORD lies in memory.
  auto put32 = [&](DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
  };
  put32(style);
  put32(ex_style);
  words.push_back(0);  // no controls: they are created on WM_INITDIALOG
  words.push_back(0);  // x, y, cx, cy in dialog units: sized later in pixels
  words.push_back(0);
  words.push_back(0);
  words.push_back(0);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (char16_t c : caption) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
  // Rounds up to whole DWORDs: the caption "abc" makes 15 words and so 8 DWORDs, with the last
  // half left zero.
  std::vector<DWORD> aligned((words.size() + 1) / 2);
  std::copy(words.begin(), words.end(), reinterpret_cast<WORD*>(aligned.data()));
  // Modal: it returns after the dialog has ended, so the local template outlives its use. No font
  // data follows the caption, so style must not contain DS_SETFONT. param reaches proc as the
  // lParam of WM_INITDIALOG.
  return DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(aligned.data()),
                                 nullptr, proc, param);
}

void set_client_size(HWND window, int width, int height) {
  // Starts as the wanted client area and is widened by the frame. Left and top can become
  // negative, so the size is taken as a difference of edges. The window is assumed to have no
  // menu.
  RECT r{0, 0, width, height};
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const DWORD ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Frame metrics can differ from what AdjustWindowRectEx assumes (themes,
  // emulators): measure and correct once.
  RECT c{};
  GetClientRect(window, &c);
  if (c.right != width || c.bottom != height) {
    RECT w{};
    GetWindowRect(window, &w);
    // Adds the client area's shortfall to the outer size: 400 wanted, 396 measured and a window
    // 416 wide give 420.
    SetWindowPos(window, nullptr, 0, 0, (w.right - w.left) + width - c.right,
                 (w.bottom - w.top) + height - c.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace tx58::win
