// A thin layer over the Win32 window API: owners for handles and GDI objects,
// text in UTF-16, controls, a modal dialog from a template built in memory.
// Only Win32 sources include this header.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "../../text/strings.h"

namespace tx58::win {

struct GdiDelete {
  void operator()(HGDIOBJ h) const noexcept { DeleteObject(h); }
};
struct IconDestroy {
  void operator()(HICON h) const noexcept { DestroyIcon(h); }
};
using unique_hfont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiDelete>;
using unique_hbrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiDelete>;
using unique_hicon = std::unique_ptr<std::remove_pointer_t<HICON>, IconDestroy>;

// The font face at a character height of pixel_height pixels (internal
// leading excluded); the default character set lets the system link in
// Japanese glyphs. Empty on failure.
unique_hfont make_font(std::u16string_view face, int pixel_height);
unique_hbrush make_brush(COLORREF colour);
// The icon resource id at size x size pixels; empty when missing.
unique_hicon load_icon(HINSTANCE instance, int id, int size);

// Full path of the running program.
std::u16string module_path();

std::u16string window_text(HWND h);
void set_window_text(HWND h, std::u16string_view text);

struct ChildParams {
  const wchar_t* window_class;
  std::u16string_view text;
  DWORD style;  // WS_CHILD and WS_VISIBLE are added
  DWORD ex_style;
  RECT rect;  // in the parent's client area: left, top, right, bottom
  int id;
};
// Creates a child window with font; nullptr on failure.
HWND create_child(HWND parent, HINSTANCE instance, const ChildParams& p, HFONT font);

bool is_checked(HWND button);
void set_checked(HWND button, bool on);
// Selected index of a drop-down list, -1 for none.
int list_selection(HWND combo);
// Selects index; an index outside the items leaves no selection.
void set_list_selection(HWND combo, int index);
void set_list_items(HWND combo, std::span<const std::u16string> items);
void set_list_items(HWND combo, std::span<const std::u16string_view> items);
// Makes the closed drop-down list height pixels tall, whatever the font.
void set_closed_list_height(HWND combo, int height);
// Keeps the input method away from a control that takes only plain values.
void input_method_off(HWND control);

// A modal message box with an OK button; returns when it is dismissed.
void message_box(HWND owner, std::u16string_view text, std::u16string_view caption);

// Runs a modal dialog whose template holds no control: style, extended style
// and caption as given. The dialog procedure sizes and fills it on
// WM_INITDIALOG. Returns EndDialog's value, or -1 when it could not start.
INT_PTR run_dialog(HINSTANCE instance, DWORD style, DWORD ex_style, std::u16string_view caption,
                   DLGPROC proc, LPARAM param);

// Resizes a window so that its client area is width x height pixels.
void set_client_size(HWND window, int width, int height);

}  // namespace tx58::win
