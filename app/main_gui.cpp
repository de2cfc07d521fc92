// Program start and the dialog's window: builds the controls of the layout,
// copies their states to and from TForm1 around its handlers, and turns the
// window's events into those handlers.
#include <windows.h>

#include <span>
#include <string>

#include "app/dialog_layout.h"
#include "app/form.h"
#include "app/resource_ids.h"
#include "platform/window_win32.h"

namespace tx58 {
namespace {

constexpr COLORREF colour_of(Rgb c) { return RGB(c.r, c.g, c.b); }

// A fixed single frame with system menu and minimise box; its own task bar
// button. No WS_CLIPCHILDREN: group boxes rely on the form painting beneath them.
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kDialogExStyle = WS_EX_APPWINDOW;

RECT rect_of(ControlId id) {
  const PixelRect r = client_rect(id).value_or(PixelRect{0, 0, 0, 0});
  return RECT{r.left, r.top, r.right(), r.bottom()};
}

// The note takes no keys of its own: Enter, Esc and Tab stay with the dialog.
LRESULT CALLBACK memo_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  const auto base = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (!base) return DefWindowProcW(w, m, wp, lp);
  const LRESULT r = CallWindowProcW(base, w, m, wp, lp);
  if (m == WM_GETDLGCODE) return r & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  return r;
}

class DialogWindow final : public FormWindow {
 public:
  explicit DialogWindow(HINSTANCE instance)
      : instance_(instance),
        font_(win::make_font(kFontFace, kFontPixels)),
        form_brush_(win::make_brush(colour_of(kFormColour))),
        memo_brush_(win::make_brush(colour_of(kMemoColour))),
        big_icon_(win::load_icon(instance, TX58_ICON, GetSystemMetrics(SM_CXICON))),
        small_icon_(win::load_icon(instance, TX58_ICON, GetSystemMetrics(SM_CXSMICON))) {}

  INT_PTR handle(HWND w, UINT m, WPARAM wp, LPARAM lp);

 private:
  // FormWindow
  void show_message(std::u16string_view text) override { win::message_box(hwnd_, text, kTitle); }
  void focus_first_check_box() override {
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kCheckBox1)), TRUE);
  }
  void move_to(int left, int top) override {
    SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void position(int& left, int& top) const override;
  void show_status(std::u16string_view text) override {
    HWND label = item(kLabelM);
    win::set_window_text(label, text);
    UpdateWindow(label);  // the run holds the thread: paint now or never
  }
  void close() override { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

  HWND item(ControlId id) const { return GetDlgItem(hwnd_, id); }
  void init();
  void create_controls();
  void put_controls();
  void get_controls();
  void radio_tab_stop();
  void paint();
  INT_PTR control_colour(HDC dc, HWND control);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  bool closing_ = false;
  win::unique_hfont font_;
  win::unique_hbrush form_brush_;
  win::unique_hbrush memo_brush_;
  win::unique_hicon big_icon_;
  win::unique_hicon small_icon_;
  TForm1 form_{*this};
};

void DialogWindow::position(int& left, int& top) const {
  RECT r{};
  // A minimised window sits far off screen; keep the place it will return to.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &wp)) {
    r = wp.rcNormalPosition;
  } else {
    GetWindowRect(hwnd_, &r);
  }
  left = r.left;
  top = r.top;
}

void DialogWindow::create_controls() {
  for (const ControlEntry& c : kControls) {
    if (c.kind == ControlKind::Panel) continue;
    win::ChildParams s{L"STATIC", c.caption, 0, 0, rect_of(c.id), c.id};
    switch (c.kind) {
      case ControlKind::Panel:
        break;
      case ControlKind::Button:
        s.window_class = L"BUTTON";
        s.style = c.id == kButton1 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        break;
      case ControlKind::Label:
        // No wrapping: a caption a pixel too wide is clipped, not cut to one word.
        s.style = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        break;
      case ControlKind::StatusLabel:
        s.style = SS_CENTER | SS_NOPREFIX;
        break;
      case ControlKind::GroupBox:
        s.window_class = L"BUTTON";
        s.style = BS_GROUPBOX;
        break;
      case ControlKind::CheckBox:
        s.window_class = L"BUTTON";
        s.style = BS_AUTOCHECKBOX;
        break;
      case ControlKind::RadioButton:
        s.window_class = L"BUTTON";
        s.style = BS_AUTORADIOBUTTON;
        break;
      case ControlKind::DropDownList:
        s.window_class = L"COMBOBOX";
        s.style = CBS_DROPDOWNLIST | WS_VSCROLL;
        break;
      case ControlKind::Edit:
        s.window_class = L"EDIT";
        s.style = ES_AUTOHSCROLL;
        s.ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::Memo:
        // ES_AUTOHSCROLL on a multi-line edit turns word wrap off.
        s.window_class = L"EDIT";
        s.style = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL;
        s.ex_style = WS_EX_CLIENTEDGE;
        break;
    }
    if (c.tab_stop) s.style |= WS_TABSTOP;
    if (c.group_start) s.style |= WS_GROUP;
    HWND h = win::create_child(hwnd_, instance_, s, font_.get());
    if (!h) continue;
    if (c.kind == ControlKind::DropDownList) {
      // The window's height is the opened list's; the closed height follows the font.
      const LRESULT row = SendMessageW(h, CB_GETITEMHEIGHT, 0, 0);
      const int rows = row > 0 ? static_cast<int>(row) : c.height;
      SetWindowPos(h, nullptr, 0, 0, c.width, c.height + rows * kDropDownItems + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      win::set_closed_list_height(h, c.height);
      win::input_method_off(h);
    }
    if (c.kind == ControlKind::Edit) {
      SendMessageW(h, EM_LIMITTEXT, kEditMaxChars, 0);
      win::input_method_off(h);
    }
    if (c.kind == ControlKind::Memo) {
      std::u16string note;
      for (std::size_t i = 0; i < kMemoLines.size(); ++i) {
        if (i) note += u"\r\n";
        note += kMemoLines[i];
      }
      win::set_window_text(h, note);
      SetWindowLongPtrW(h, GWLP_USERDATA, GetWindowLongPtrW(h, GWLP_WNDPROC));
      SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&memo_proc));
    }
  }
  win::set_list_items(item(kComboBox1), std::span<const std::u16string_view>(kMarkerNames));
  win::set_list_selection(item(kComboBox1), 0);
}

void DialogWindow::put_controls() {
  const FormControls& c = form_.controls;
  for (int i = 0; i < 7; ++i)
    win::set_checked(item(static_cast<ControlId>(kCheckBox1 + i)), c.CheckBox[i]);
  win::set_checked(item(kRadioButton1), c.RadioButton1);
  win::set_checked(item(kRadioButton2), c.RadioButton2);
  win::set_list_selection(item(kComboBox1), c.ComboBox1Index);
  win::set_window_text(item(kEdit1), c.Edit1);
  win::set_list_items(item(kComboBox2), std::span<const std::u16string>(c.ComboBox2Items));
  win::set_list_selection(item(kComboBox2), c.ComboBox2Index);
  radio_tab_stop();
}

void DialogWindow::radio_tab_stop() {
  // Tab and Alt+S enter the drawing types at the chosen one, never changing it.
  for (ControlId id : {kRadioButton1, kRadioButton2}) {
    HWND h = item(id);
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    const LONG_PTR want = win::is_checked(h) ? style | WS_TABSTOP : style & ~LONG_PTR{WS_TABSTOP};
    if (want != style) SetWindowLongPtrW(h, GWL_STYLE, want);
  }
}

void DialogWindow::get_controls() {
  FormControls& c = form_.controls;
  for (int i = 0; i < 7; ++i)
    c.CheckBox[i] = win::is_checked(item(static_cast<ControlId>(kCheckBox1 + i)));
  c.RadioButton1 = win::is_checked(item(kRadioButton1));
  c.RadioButton2 = win::is_checked(item(kRadioButton2));
  c.ComboBox1Index = win::list_selection(item(kComboBox1));
  c.Edit1 = win::window_text(item(kEdit1));
  c.ComboBox2Index = win::list_selection(item(kComboBox2));
}

void DialogWindow::init() {
  win::set_client_size(hwnd_, kClientWidth, kClientHeight);
  if (big_icon_)
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_.get()));
  if (small_icon_)
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  create_controls();
  form_.FormShow(win::module_path());
  put_controls();
}

void DialogWindow::paint() {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd_, &ps);
  // The panels' raised bevels separate the choices from the buttons.
  for (ControlId id : {kPanel1, kPanel2}) {
    RECT r = rect_of(id);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  }
  EndPaint(hwnd_, &ps);
}

INT_PTR DialogWindow::control_colour(HDC dc, HWND control) {
  const bool memo = control == item(kMemo1);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, colour_of(memo ? kMemoColour : kFormColour));
  return reinterpret_cast<INT_PTR>(memo ? memo_brush_.get() : form_brush_.get());
}

INT_PTR DialogWindow::handle(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_INITDIALOG:
      hwnd_ = w;
      init();
      return TRUE;  // focus on the first tab stop, CheckBox1
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      if (LOWORD(wp) == kButton1) {
        get_controls();
        form_.Button1Click();
        return TRUE;
      }
      if (LOWORD(wp) == kButton2) {
        form_.Button2Click();
        return TRUE;
      }
      if (LOWORD(wp) == kRadioButton1 || LOWORD(wp) == kRadioButton2) radio_tab_stop();
      return FALSE;
    case DM_GETDEFID:
      // Enter presses Cancel while Cancel has the focus, OK otherwise.
      if (GetFocus() == item(kButton2)) {
        SetWindowLongPtrW(w, DWLP_MSGRESULT, MAKELONG(kButton2, DC_HASDEFID));
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // Every way of closing ends here; FormClose runs once.
      if (!closing_) {
        closing_ = true;
        form_.FormClose();
        EndDialog(w, 0);
      }
      return TRUE;
    case WM_PAINT:
      paint();
      return TRUE;
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(form_brush_.get());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return control_colour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK dialog_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  if (m == WM_INITDIALOG) SetWindowLongPtrW(w, DWLP_USER, lp);
  auto* d = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(w, DWLP_USER));
  if (!d) return FALSE;
  try {
    return d->handle(w, m, wp, lp);
  } catch (...) {
    // Out of memory mid-way: the exchange file is replaced in one step or not
    // at all, so ending here leaves the host a whole file.
    EndDialog(w, IDABORT);
  }
  return TRUE;
}

}  // namespace
}  // namespace tx58

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  try {
    tx58::DialogWindow dialog(instance);
    tx58::win::run_dialog(instance, tx58::kDialogStyle, tx58::kDialogExStyle, tx58::kTitle,
                          &tx58::dialog_proc, reinterpret_cast<LPARAM>(&dialog));
  } catch (...) {
  }
  return 0;  // the host reads the exchange file whatever happened here
}
