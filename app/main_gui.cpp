// Program start and the dialog's window: builds the controls of the layout,
// copies their states to and from TForm1 around its handlers, and turns the
// window's events into those handlers. The input is read, and the run after
// OK done, on a second thread, so that the window is there at once and keeps
// answering; the form is left to that thread while it works.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/dialog_layout.h"
#include "app/dpi_win32.h"
#include "app/form.h"
#include "app/gdi_win32.h"
#include "app/group_box_win32.h"
#include "app/placement.h"
#include "app/resource_ids.h"
#include "app/summary.h"
#include "app/transform.h"
#include "platform/detail/window_win32.h"

namespace tx58 {
namespace {

constexpr COLORREF colour_of(Rgb c) { return RGB(c.r, c.g, c.b); }

// From the second thread to the window: the input was read (wParam: whether
// it could be, lParam: the TJGdata, now the window's), the run is done, a
// stage text (lParam: the std::u16string_view, sent and so alive).
constexpr UINT kReadDone = WM_APP + 1;
constexpr UINT kRunDone = WM_APP + 2;
constexpr UINT kStatusText = WM_APP + 3;

#ifdef TX58_COUNTS_SEAM
// tx58-counts.exe only, for the end-to-end driver: every kind's count reads
// TX58_COUNTS, so that seven eight-digit counts can be shown without reading
// 10^7 entities of each kind. The records stay as read; the run uses those.
void seam_counts(TJGdata& jg) {
  const char* n = std::getenv("TX58_COUNTS");
  if (!n) return;
  const int v = std::atoi(n);
  jg.EntLineN = jg.EntArcN = jg.EntSld2N = jg.EntSld3N = jg.EntSldCN = jg.EntSldEN = jg.EntSldON =
      v;
  jg.EntSld4N = jg.EntSldGN = 0;
}
#endif

// A fixed single frame with system menu and minimise box; its own task bar
// button. No WS_CLIPCHILDREN: group boxes rely on the form painting beneath them.
constexpr DWORD kDialogStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kDialogExStyle = WS_EX_APPWINDOW;

RECT rect_of(ControlId id, int dpi) {
  const PixelRect r = client_rect(id, dpi).value_or(PixelRect{0, 0, 0, 0});
  return RECT{r.left, r.top, r.right(), r.bottom()};
}

struct WorkAreas {
  std::vector<ScreenBox> areas;
  std::exception_ptr error;  // no exception may cross the window system
};

BOOL CALLBACK add_work_area(HMONITOR monitor, HDC, LPRECT, LPARAM lp) noexcept {
  auto& found = *reinterpret_cast<WorkAreas*>(lp);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
  const RECT& r = mi.rcWork;
  try {
    found.areas.push_back({r.left, r.top, r.right, r.bottom});
  } catch (...) {
    found.error = std::current_exception();
    return FALSE;
  }
  return TRUE;
}

// Work areas of all monitors: the screens less task bars.
std::vector<ScreenBox> work_areas() {
  WorkAreas found;
  EnumDisplayMonitors(nullptr, nullptr, &add_work_area, reinterpret_cast<LPARAM>(&found));
  if (found.error) std::rethrow_exception(found.error);
  return std::move(found.areas);
}

// Sends a control's messages to proc first; the control's own procedure waits
// in its user data for base_proc.
void subclass(HWND control, WNDPROC proc) {
  SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
  SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
}

WNDPROC base_proc(HWND control) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA));
}

// The note takes no keys of its own: Enter, Esc and Tab stay with the dialog.
LRESULT CALLBACK memo_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  const WNDPROC base = base_proc(w);
  if (!base) return DefWindowProcW(w, m, wp, lp);
  const LRESULT r = CallWindowProcW(base, w, m, wp, lp);
  if (m == WM_GETDLGCODE) return r & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  return r;
}

LRESULT CALLBACK group_box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept;

struct ControlClass {
  const wchar_t* window_class;
  DWORD style, ex_style;
};

// The window class and styles of a control's kind.
ControlClass class_of(const ControlEntry& c) {
  switch (c.kind) {
    case ControlKind::Panel: break;
    case ControlKind::Button:
      return {L"BUTTON", c.id == kButton1 ? DWORD{BS_DEFPUSHBUTTON} : DWORD{BS_PUSHBUTTON}, 0};
    // No wrapping: a caption a pixel too wide is clipped, not cut to one word.
    case ControlKind::Label: return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::StatusLabel: return {L"STATIC", SS_CENTER | SS_NOPREFIX, 0};
    case ControlKind::StatusMore: return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::GroupBox: return {L"BUTTON", BS_GROUPBOX, 0};
    case ControlKind::CheckBox: return {L"BUTTON", BS_AUTOCHECKBOX, 0};
    case ControlKind::RadioButton: return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case ControlKind::DropDownList: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::Edit: return {L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    // ES_AUTOHSCROLL on a multi-line edit turns word wrap off.
    case ControlKind::Memo:
      return {L"EDIT", ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL,
              WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

class DialogWindow final : public FormWindow {
 public:
  explicit DialogWindow(HINSTANCE instance)
      : instance_(instance),
        form_brush_(win::make_brush(colour_of(kFormColour))),
        memo_brush_(win::make_brush(colour_of(kMemoColour))) {}
  ~DialogWindow() {
    // A run is let finish: it may be writing the answer. A read is left.
    if (!worker_.joinable()) return;
    if (phase_ == Phase::Reading) worker_.detach();
    else worker_.join();
  }
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  INT_PTR handle(HWND w, UINT m, WPARAM wp, LPARAM lp);
  int dpi() const { return dpi_; }
  // From a catch block in a call from the window system, which no exception
  // may cross: keeps the first exception for wWinMain and ends the dialog w.
  void fail(HWND w) noexcept {
    if (!error) error = std::current_exception();
    EndDialog(w, IDABORT);
  }

  std::exception_ptr error;  // what ended the dialog early
  // The dialog ended while the input was still being read: the reading
  // thread holds nothing of the window's, and the program may end under it.
  bool left_reading() const {
    return left_reading_ || (phase_ == Phase::Reading && worker_.joinable());
  }

 private:
  // Reading: the input is read on worker_; OK and the kinds wait for it.
  // Ready: the user chooses. Running: the run after OK on worker_; nothing
  // can stop it, every control is disabled. Done: the dialog ends.
  enum class Phase { Reading, Ready, Running, Done };

  // FormWindow
  void show_message(std::u16string_view text) override { win::message_box(hwnd_, text, kTitle); }
  void focus_first_check_box() override {
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kCheckBox1)), TRUE);
  }
  void move_to(int left, int top) override;
  void position(int& left, int& top) const override;
  void show_status(std::u16string_view text) override {
    // A stage text of the run comes from worker_: the window's thread shows
    // it, and the run goes on once it is on the screen.
    if (GetCurrentThreadId() != window_thread_) {
      SendMessageW(hwnd_, kStatusText, 0, reinterpret_cast<LPARAM>(&text));
      return;
    }
    status_ = text;
    put_status();
  }
  void close() override { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

  HWND item(ControlId id) const { return GetDlgItem(hwnd_, id); }
  RECT rect_of(ControlId id) const { return tx58::rect_of(id, dpi_); }
  void init();
  void start_reading();
  void read_done(bool read, TJGdata* jg);
  void start_run();
  void run_done(HWND w);
  void enable(bool reading_done, bool running);
  void set_busy_cursor() const;
  bool mouse_over() const;
  bool set_cursor(LPARAM lp) const;
  void put_status();
  void create_controls();
  void place_at(int left, int top);
  void rescale(int dpi, const RECT* suggested);
  void lay_out_controls();
  void fit_note();
  void load_icons();
  void put_controls();
  void get_controls();
  void radio_tab_stop();
  void paint();
  INT_PTR control_colour(HDC dc, HWND control);

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  bool closing_ = false;
  DWORD window_thread_ = GetCurrentThreadId();
  Phase phase_ = Phase::Reading;
  std::thread worker_;
  std::exception_ptr run_error_;  // from the run on worker_
  bool left_reading_ = false;
  std::u16string status_;  // the whole status text; put_status lays it out
  int dpi_ = kBaseDpi;
  win::unique_hfont font_;
  win::unique_hfont memo_font_;  // when the note needs a smaller one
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
    const ControlClass k = class_of(c);
    win::ChildParams s{k.window_class, c.caption, k.style, k.ex_style, rect_of(c.id), c.id};
    if (c.tab_stop) s.style |= WS_TABSTOP;
    if (c.group_start) s.style |= WS_GROUP;
    HWND h = win::create_child(hwnd_, instance_, s, font_.get());
    if (!h) continue;
    if (c.kind == ControlKind::DropDownList) win::input_method_off(h);
    if (c.kind == ControlKind::GroupBox) subclass(h, &group_box_proc);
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
      subclass(h, &memo_proc);
    }
  }
  win::set_list_items(item(kComboBox1), std::span<const std::u16string_view>(kMarkerNames));
  win::set_list_selection(item(kComboBox1), 0);
  lay_out_controls();
}

void DialogWindow::lay_out_controls() {
  for (const ControlEntry& c : kControls) {
    if (c.kind == ControlKind::Panel) continue;
    HWND h = item(c.id);
    if (!h) continue;
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    const RECT r = rect_of(c.id);
    int height = r.bottom - r.top;
    if (c.kind == ControlKind::DropDownList) {
      // The window's height is the opened list's; the closed height follows the font.
      const LRESULT row = SendMessageW(h, CB_GETITEMHEIGHT, 0, 0);
      const int rows = row > 0 ? static_cast<int>(row) : height;
      height += rows * kDropDownItems + 2;
    }
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (c.kind == ControlKind::DropDownList) win::set_closed_list_height(h, r.bottom - r.top);
  }
  fit_note();
  put_status();  // the rows follow the font
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void DialogWindow::put_status() {
  HWND label = item(kLabelM), more = item(kLabelM2);
  if (!label || !more) return;
  RECT first{}, rest{};
  GetClientRect(label, &first);
  GetClientRect(more, &rest);
  std::vector<std::u16string> rows;
  {
    const win::WindowDc dc(label);
    const win::Selection font(dc.get(), font_.get());
    rows = wrap_status(status_, first.right, rest.right, [&](std::u16string_view t) {
      const std::wstring w(t.begin(), t.end());
      SIZE size{};
      GetTextExtentPoint32W(dc.get(), w.c_str(), static_cast<int>(w.size()), &size);
      return static_cast<int>(size.cx);
    });
  }
  std::u16string below;
  for (std::size_t i = 1; i < rows.size(); ++i) below += (i > 1 ? u"\r\n" : u"") + rows[i];
  win::set_window_text(label, rows.empty() ? u"" : rows[0]);
  win::set_window_text(more, below);
  UpdateWindow(label);
  UpdateWindow(more);
}

void DialogWindow::fit_note() {
  // The note's widest line is about as wide as its box: with a wide font the
  // last character would be cut off. The edit control's own margins are
  // narrowed first, then the note's font is made a pixel smaller at a time
  // (never below three quarters), until the line fits. The control measures
  // its lines itself, as it draws them, fallback fonts included.
  HWND memo = item(kMemo1);
  if (!memo) return;
  RECT client{};
  GetClientRect(memo, &client);
  const int full = scaled_length(kFontPixels, dpi_);
  for (int pixels = full; pixels >= full * 3 / 4; --pixels) {
    win::unique_hfont font = pixels == full ? nullptr : win::make_font(kFontFace, pixels);
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font.get() : font_.get()),
                 FALSE);
    memo_font_ = std::move(font);
    SendMessageW(memo, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    const LRESULT margins = SendMessageW(memo, EM_GETMARGINS, 0, 0);
    const int left = LOWORD(margins), right = HIWORD(margins);
    int widest = 0;
    for (int i = 0; i < static_cast<int>(kMemoLines.size()); ++i) {
      const LRESULT start = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
      if (start < 0) break;
      const LRESULT length = SendMessageW(memo, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
      const LRESULT at = SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(start + length), 0);
      if (at != -1) widest = std::max(widest, static_cast<short>(LOWORD(at)) - left);
    }
    const int spare = client.right - widest;
    if (spare < 0 && pixels > full * 3 / 4) continue;
    if (left + right > spare) {
      const int new_left = std::min(left, std::max(spare, 0) / 2);
      SendMessageW(memo, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                   MAKELPARAM(new_left, std::min(right, std::max(spare - new_left, 0))));
    }
    break;
  }
  InvalidateRect(memo, nullptr, TRUE);
}

void DialogWindow::load_icons() {
  // The window lets go of the old icons before they are destroyed.
  auto icon = [&](int metric) {
    return win::load_icon(instance_, TX58_ICON, system_metric(metric, dpi_));
  };
  win::unique_hicon next_big = icon(SM_CXICON), next_small = icon(SM_CXSMICON);
  if (next_big)
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(next_big.get()));
  if (next_small)
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(next_small.get()));
  if (next_big) big_icon_ = std::move(next_big);
  if (next_small) small_icon_ = std::move(next_small);
}

void DialogWindow::rescale(int dpi, const RECT* suggested) {
  dpi_ = dpi;
  // The old font stays alive until every control has the new one.
  win::unique_hfont old = std::move(font_);
  font_ = win::make_font(kFontFace, scaled_length(kFontPixels, dpi_));
  if (suggested)
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  win::set_client_size(hwnd_, scaled_length(kClientWidth, dpi_),
                       scaled_length(kClientHeight, dpi_));
  lay_out_controls();
  load_icons();
}

void DialogWindow::place_at(int left, int top) {
  RECT w{};
  RECT c{};
  POINT origin{0, 0};
  GetWindowRect(hwnd_, &w);
  GetClientRect(hwnd_, &c);
  ClientToScreen(hwnd_, &origin);
  // The window and its title bar (above the client area, inside the frame)
  // as they would lie at (left, top).
  const int dx = left - w.left, dy = top - w.top, frame = origin.x - w.left;
  const ScreenBox window{left, top, w.right + dx, w.bottom + dy};
  const ScreenBox title{origin.x + dx, w.top + frame + dy, origin.x + c.right + dx, origin.y + dy};
  const RECT at{window.left, window.top, window.right, window.bottom};
  ScreenBox nearest = window;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoW(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &mi))
    nearest = {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
  const ScreenPoint p = place_window(window, title, work_areas(), nearest);
  SetWindowPos(hwnd_, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DialogWindow::move_to(int left, int top) {
  const int before = dpi_;
  place_at(left, top);
  // On a monitor of another density (told by WM_DPICHANGED during the move, or
  // not): laid out for it, then placed again at the new size.
  if (const int dpi = window_dpi(hwnd_); dpi != dpi_) rescale(dpi, nullptr);
  if (dpi_ != before) place_at(left, top);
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
  dpi_ = window_dpi(hwnd_);
  font_ = win::make_font(kFontFace, scaled_length(kFontPixels, dpi_));
  win::set_client_size(hwnd_, scaled_length(kClientWidth, dpi_),
                       scaled_length(kClientHeight, dpi_));
  load_icons();
  create_controls();
  form_.show_settings(win::module_path());
  put_controls();
  start_reading();
}

void DialogWindow::start_reading() {
  phase_ = Phase::Reading;
  enable(false, false);
  status_ = kReadingText;
  put_status();
  // The thread owns what it reads until the window takes it; it touches
  // nothing of the window's, so the dialog may end before it does.
  const HWND w = hwnd_;
  const std::u16string path = form_.input_path();
  try {
    worker_ = std::thread([w, path] {
      try {
        auto jg = std::make_unique<TJGdata>();
        const bool read = load_input(*jg, path);
#ifdef TX58_COUNTS_SEAM
        seam_counts(*jg);
#endif
        if (PostMessageW(w, kReadDone, read, reinterpret_cast<LPARAM>(jg.get()))) jg.release();
      } catch (...) {  // out of memory: the window reads again on its own thread
        PostMessageW(w, kReadDone, FALSE, 0);
      }
    });
  } catch (const std::system_error&) {  // no thread to be had: read_done reads here
    read_done(false, nullptr);
  }
}

void DialogWindow::read_done(bool read, TJGdata* got) {
  if (worker_.joinable()) worker_.join();
  std::unique_ptr<TJGdata> jg(got);
  if (!jg) {
    jg = std::make_unique<TJGdata>();
    read = load_input(*jg, form_.input_path());
  }
  phase_ = Phase::Ready;
  form_.input_read(std::move(jg), read);
  // Where the window system put the focus, the kinds being disabled: the
  // first control that was a tab stop.
  HWND automatic = nullptr;
  for (const ControlEntry& c : kControls) {
    const HWND h = item(c.id);
    if (c.kind == ControlKind::Panel || !h || !IsWindowEnabled(h)) continue;
    if (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) {
      automatic = h;
      break;
    }
  }
  enable(true, false);
  if (mouse_over()) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  // The first kind has the focus, unless the user put it elsewhere meanwhile.
  const HWND focus = GetFocus();
  if (!focus || focus == hwnd_ || focus == automatic)
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kCheckBox1)), TRUE);
}

void DialogWindow::start_run() {
  phase_ = Phase::Running;
  enable(true, true);
  set_busy_cursor();
  try {
    worker_ = std::thread([this] {
      try {
        form_.run_chosen();
      } catch (...) {
        run_error_ = std::current_exception();
      }
      PostMessageW(hwnd_, kRunDone, 0, 0);
    });
  } catch (const std::system_error&) {  // no thread to be had: run here
    form_.run_chosen();
    run_done(hwnd_);
  }
}

void DialogWindow::run_done(HWND w) {
  if (worker_.joinable()) worker_.join();
  phase_ = Phase::Done;
  if (run_error_) std::rethrow_exception(run_error_);
  form_.after_run();
  EndDialog(w, 0);
}

void DialogWindow::enable(bool reading_done, bool running) {
  for (const ControlEntry& c : kControls) {
    if (c.kind == ControlKind::Panel || c.kind == ControlKind::Label ||
        c.kind == ControlKind::StatusLabel || c.kind == ControlKind::StatusMore ||
        c.kind == ControlKind::GroupBox || c.kind == ControlKind::Memo)
      continue;
    const bool waits_for_input = c.id == kButton1 || (c.id >= kCheckBox1 && c.id <= kCheckBox7);
    const bool on = !running && (reading_done || !waits_for_input);
    EnableWindow(item(c.id), on);
  }
}

bool DialogWindow::set_cursor(LPARAM lp) const {
  // Reading: the choices can be made meanwhile, in the client area. Running:
  // the whole window waits.
  if (phase_ == Phase::Reading && LOWORD(lp) == HTCLIENT) {
    SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
    return true;
  }
  if (phase_ == Phase::Running || phase_ == Phase::Done) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return true;
  }
  return false;
}

bool DialogWindow::mouse_over() const {
  POINT p{};
  RECT r{};
  return GetCursorPos(&p) && GetWindowRect(hwnd_, &r) && PtInRect(&r, p);
}

void DialogWindow::set_busy_cursor() const {
  // The cursor changes when the mouse next moves; when it is over the window
  // already, change it now.
  if (mouse_over()) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void DialogWindow::paint() {
  const win::PaintDc dc(hwnd_);
  if (!dc.get()) return;
  // The panels' raised bevels separate the choices from the buttons.
  for (ControlId id : {kPanel1, kPanel2}) {
    RECT r = rect_of(id);
    DrawEdge(dc.get(), &r, BDR_RAISEDINNER, BF_RECT);
  }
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
      return FALSE;  // the focus goes to CheckBox1 once the input is read
    case kReadDone:
      read_done(wp != 0, reinterpret_cast<TJGdata*>(lp));
      return TRUE;
    case kRunDone:
      run_done(w);
      return TRUE;
    case kStatusText:
      show_status(*reinterpret_cast<const std::u16string_view*>(lp));
      return TRUE;
    case WM_SETCURSOR:
      if (!set_cursor(lp)) return FALSE;
      SetWindowLongPtrW(w, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      // The run cannot be stopped once begun: Esc, Enter and the buttons
      // wait with it (the buttons are disabled, the keys come all the same).
      if ((LOWORD(wp) == kButton1 || LOWORD(wp) == kButton2) &&
          (phase_ == Phase::Running || phase_ == Phase::Done))
        return TRUE;
      if (LOWORD(wp) == kButton1) {
        if (phase_ != Phase::Ready) return TRUE;  // OK waits for the input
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
      // Every way of closing ends here; FormClose runs once, the run after
      // OK on worker_. The close box and Alt+F4 cannot stop a run.
      if (!closing_) {
        closing_ = true;
        if (form_.OKflag && phase_ == Phase::Ready) {
          start_run();
          return TRUE;
        }
        if (phase_ == Phase::Reading && worker_.joinable()) {
          worker_.detach();
          left_reading_ = true;
        }
        phase_ = Phase::Done;
        form_.FormClose();
        EndDialog(w, 0);
      }
      return TRUE;
    case WM_PAINT:
      paint();
      return TRUE;
    case WM_DPICHANGED:
      // Moved to a monitor of another density: the suggested rectangle keeps
      // the window under the mouse at the new size.
      rescale(LOWORD(wp), reinterpret_cast<const RECT*>(lp));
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

LRESULT CALLBACK group_box_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) noexcept {
  const WNDPROC base = base_proc(w);
  if (!base) return DefWindowProcW(w, m, wp, lp);
  if (m == WM_PAINT) {
    const HWND dialog = GetParent(w);
    auto* d = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    try {
      paint_group_box(w, d ? d->dpi() : kBaseDpi);
    } catch (...) {
      if (d) d->fail(dialog);
    }
    return 0;
  }
  const LRESULT r = CallWindowProcW(base, w, m, wp, lp);
  // The control draws itself at once on these, bypassing WM_PAINT: draw again.
  if (m == WM_SETTEXT || m == WM_ENABLE || m == WM_UPDATEUISTATE || m == WM_SETFONT)
    InvalidateRect(w, nullptr, TRUE);
  return r;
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
    d->fail(w);
  }
  return TRUE;
}

// Tells a debugger why the dialog ended early; the user is not asked, as the
// run asks nothing of them.
void report(const std::exception_ptr& error) noexcept {
  OutputDebugStringW(L"tx58: the dialog ended on an exception: ");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    OutputDebugStringA(e.what());
  } catch (...) {
    OutputDebugStringW(L"(not a std::exception)");
  }
  OutputDebugStringW(L"\n");
}

}  // namespace
}  // namespace tx58

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  tx58::become_dpi_aware();
  std::exception_ptr error;
  bool left_reading = false;
  try {
    tx58::DialogWindow dialog(instance);
    tx58::win::run_dialog(instance, tx58::kDialogStyle, tx58::kDialogExStyle, tx58::kTitle,
                          &tx58::dialog_proc, reinterpret_cast<LPARAM>(&dialog));
    error = dialog.error;
    left_reading = dialog.left_reading();
  } catch (...) {
    error = std::current_exception();
  }
  if (error) tx58::report(error);
  // Cancelled during the read: end the reading thread with the program, which
  // has written nothing, before the run-time's clean-up can run under it.
  if (left_reading) ExitProcess(0);
  return 0;  // the host reads the exchange file whatever happened here
}
