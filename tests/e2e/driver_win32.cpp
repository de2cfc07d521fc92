// End-to-end tests of tx58.exe: starts the real program in a scratch folder
// holding an exchange file, drives its dialog as a person would (messages to
// its controls; the real keyboard and mouse for Enter, Esc, Tab, Alt and the
// close box), and checks JWC_TEMP.TXT and tx58.dat afterwards.
//
//   tx58-e2e.exe [--exe PATH] [--work FOLDER] [--shots FOLDER] [--only TEXT]
//
// One line per case, then "N passed, N failed"; exit code 1 on any failure.
//
//   tx58-e2e.exe --host FOLDER [--shots FOLDER] [--launcher BAT]
//
// plays the user once in the host's exchange instead (scripts/run): starts
// FOLDER\tx58.exe from FOLDER (or "cmd /c BAT" there, as the host runs its
// launcher), saves the dialog as run.bmp, presses OK with the Enter key and
// waits for the program's end; exit code 0, else 1 and why.
// Every wait has a deadline, and a program left running is ended.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog_layout.h"
#include "app/form.h"
#include "app/gdi_win32.h"
#include "endpoints/choices.h"
#include "platform/detail/window_win32.h"

namespace {

namespace fs = std::filesystem;
using namespace tx58;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kExitTimeout = std::chrono::seconds(30);
constexpr auto kStepTimeout = std::chrono::seconds(10);
constexpr UINT kMessageTimeoutMs = 3000;

struct CaseFailed {
  std::string what;
};

void require(bool ok, const std::string& what) {
  if (!ok) throw CaseFailed{what};
}

std::string utf8(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}
std::wstring wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until done() or the deadline; false on timeout.
bool wait_for(const std::function<bool()>& done, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    pause_ms(50);
  }
  return true;
}

// ---- files

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  require(in.good(), "cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  require(out.good(), "cannot write " + p.string());
}

// Lines of a file written with CR LF, the UTF-8 mark dropped.
Lines lines_of(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  Lines out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(bytes.substr(start));
      break;
    }
    out.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::string show(const Lines& lines) {
  std::string s = "{";
  for (const auto& l : lines) s += "\"" + l + "\" ";
  return s + "}";
}

void require_lines(const Lines& got, const Lines& want, const std::string& what) {
  require(got == want, what + ": got " + show(got) + ", want " + show(want));
}

// ---- windows of the program under test

std::wstring text_of(HWND h) {
  wchar_t buf[1024] = {};
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &n))
    return L"<no answer>";
  return std::wstring(buf, n);
}

LRESULT send(HWND h, UINT m, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR r = 0;
  require(SendMessageTimeoutW(h, m, wp, lp, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &r) != 0,
          "the dialog did not answer a message");
  return static_cast<LRESULT>(r);
}

bool operator==(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

struct FindData {
  DWORD pid;  // 0: any process
  HWND owner;  // nullptr: the dialog itself; else windows owned by it
  HWND found;
};

BOOL CALLBACK find_window(HWND h, LPARAM lp) {
  auto* d = reinterpret_cast<FindData*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if ((d->pid != 0 && pid != d->pid) || !IsWindowVisible(h) || GetWindow(h, GW_OWNER) != d->owner) return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(h, title, 256);
  if (title != wide(kTitle)) return TRUE;
  d->found = h;
  return FALSE;
}

// One start of tx58.exe from a folder; ended when the object goes.
class App {
 public:
  // By default the current folder is another one: the program must find its
  // files by its own path. The host starts it in its own folder.
  // A launcher is run by cmd.exe; the dialog is then its child's, found by title.
  // settle: wait until the program is idle and a little more, as a person
  // looks before acting; without it the driver acts once the window is there.
  explicit App(const fs::path& folder, const fs::path& start_in = {},
               const std::wstring& launcher = {}, bool settle = true) {
    const fs::path exe = folder / "tx58.exe";
    std::wstring cmd = launcher.empty() ? L"\"" + exe.wstring() + L"\"" : L"cmd.exe /c " + launcher;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    const fs::path current = start_in.empty() ? folder.parent_path() : start_in;
    require(CreateProcessW(launcher.empty() ? exe.c_str() : nullptr, cmd.data(), nullptr,
                           nullptr, FALSE, 0, nullptr, current.c_str(), &si, &pi_) != 0,
            "cannot start " + utf8(cmd));
    FindData d{launcher.empty() ? pi_.dwProcessId : 0, nullptr, nullptr};
    const bool shown = wait_for(
        [&] {
          EnumWindows(find_window, reinterpret_cast<LPARAM>(&d));
          return d.found != nullptr || WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0;
        },
        kStartTimeout);
    require(shown && d.found, "the dialog did not appear");
    dialog_ = d.found;
    dialog_thread_ = GetWindowThreadProcessId(dialog_, &dialog_pid_);
    if (!settle) return;
    WaitForInputIdle(pi_.hProcess, 5000);
    pause_ms(300);
  }
  ~App() {
    if (WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND dialog() const { return dialog_; }
  HANDLE process() const { return pi_.hProcess; }
  HWND item(ControlId id) const { return GetDlgItem(dialog_, id); }
  DWORD thread() const { return dialog_thread_; }
  bool running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  bool enabled(ControlId id) const { return IsWindowEnabled(item(id)) != FALSE; }
  // Fails unless the dialog answers a message within limit_ms, as Windows
  // asks before it marks a window 応答なし (after 5 s).
  void require_answering(UINT limit_ms = 1000) const {
    DWORD_PTR r = 0;
    require(SendMessageTimeoutW(dialog_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, limit_ms,
                                &r) != 0,
            "the dialog did not answer within " + std::to_string(limit_ms) + " ms");
  }

  // The program's exit code once it ended; fails when it keeps running.
  DWORD wait_exit() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kExitTimeout).count();
    require(WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(ms)) == WAIT_OBJECT_0,
            "the program did not end");
    DWORD code = 1;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  void require_clean_exit() const {
    const DWORD code = wait_exit();
    require(code == 0, "exit code " + std::to_string(code));
  }

  HWND focus() const {
    GUITHREADINFO g{};
    g.cbSize = sizeof g;
    return GetGUIThreadInfo(dialog_thread_, &g) ? g.hwndFocus : nullptr;
  }
  // The message box the dialog owns, or nullptr.
  HWND message_box() const {
    FindData d{dialog_pid_, dialog_, nullptr};
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&d));
    return d.found;
  }

  // Presses a button the way a click does, without waiting for what follows.
  void press(ControlId id) const { PostMessageW(item(id), BM_CLICK, 0, 0); }
  void click(ControlId id) const { send(item(id), BM_CLICK); }
  bool checked(ControlId id) const { return send(item(id), BM_GETCHECK) == BST_CHECKED; }
  int selection(ControlId id) const { return static_cast<int>(send(item(id), CB_GETCURSEL)); }
  void set_text(ControlId id, std::u16string_view text) const {
    const std::wstring w = wide(text);
    send(item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(w.c_str()));
    send(dialog_, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(item(id)));
  }
  void move_to(int left, int top) const {
    require(SetWindowPos(dialog_, nullptr, left, top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0,
            "cannot move the dialog");
    require(wait_for(
                [&] {
                  return window_origin() == POINT{left, top};
                },
                kStepTimeout),
            "the dialog did not move");
  }
  POINT window_origin() const {
    RECT r{};
    GetWindowRect(dialog_, &r);
    return POINT{r.left, r.top};
  }

 private:
  PROCESS_INFORMATION pi_{};
  HWND dialog_ = nullptr;
  DWORD dialog_pid_ = 0;
  DWORD dialog_thread_ = 0;
};

// ---- the real keyboard and mouse

void bring_to_front(const App& app) {
  const bool front = wait_for(
      [&] {
        if (GetForegroundWindow() == app.dialog()) return true;
        SetForegroundWindow(app.dialog());
        return false;
      },
      kStepTimeout);
  require(front, "the dialog did not come to the foreground");
}

INPUT key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Holds the modifiers, taps vk, releases them in reverse order.
void press_keys(const App& app, std::vector<WORD> modifiers, WORD vk) {
  bring_to_front(app);
  std::vector<INPUT> in;
  for (WORD m : modifiers) in.push_back(key(m, false));
  in.push_back(key(vk, false));
  in.push_back(key(vk, true));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) in.push_back(key(*it, true));
  require(SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size(),
          "SendInput refused the keys");
  pause_ms(150);
}

// The middle of the title bar's close box, found by asking the window what
// lies under each point of its top right corner.
POINT close_box_of(const App& app) {
  RECT r{};
  GetWindowRect(app.dialog(), &r);
  RECT box{r.right, r.bottom, r.left, r.top};
  for (int y = r.top; y < r.top + 40; y += 2)
    for (int x = r.right - 1; x > r.right - 100; x -= 2)
      if (send(app.dialog(), WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        box.left = std::min<LONG>(box.left, x);
        box.right = std::max<LONG>(box.right, x);
        box.top = std::min<LONG>(box.top, y);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
  require(box.left <= box.right, "no close box on the title bar");
  return POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

// A left click at a point of the screen.
void click_at(const App& app, POINT p) {
  bring_to_front(app);
  // Move, press and release as one input, the place in absolute units (0..65535).
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3] = {};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = (p.x * 65535 + (w - 1) / 2) / (w - 1);
    i.mi.dy = (p.y * 65535 + (h - 1) / 2) / (h - 1);
    i.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  }
  in[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  require(SendInput(3, in, sizeof(INPUT)) == 3, "SendInput refused the click");
}

// A left click in the middle of the title bar's close box.
void click_close_box(const App& app) {
  bring_to_front(app);
  click_at(app, close_box_of(app));
}

// ---- screenshots

// Saves the window's screen pixels, frame included, as a 24-bit BMP.
void save_screenshot(HWND w, const fs::path& file) {
  RECT r{};
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const win::WindowDc screen(nullptr);
  const win::unique_hdc mem(CreateCompatibleDC(screen.get()));
  const win::unique_hbitmap bmp(CreateCompatibleBitmap(screen.get(), width, height));
  {
    // GetDIBits wants the bitmap out of every device context.
    const win::Selection drawn(mem.get(), bmp.get());
    BitBlt(mem.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY);
  }
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = width;
  bi.biHeight = height;  // bottom-up, as BMP files store rows
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<std::size_t>(stride) * height, '\0');
  GetDIBits(mem.get(), bmp.get(), 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi),
            DIB_RGB_COLORS);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;  // "BM"
  fh.bfOffBits = sizeof fh + sizeof bi;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
  std::string out(reinterpret_cast<const char*>(&fh), sizeof fh);
  out.append(reinterpret_cast<const char*>(&bi), sizeof bi);
  out += pixels;
  write_bytes(file, out);
}

COLORREF screen_pixel(int x, int y) {
  const win::WindowDc screen(nullptr);
  return GetPixel(screen.get(), x, y);
}

// ---- the cases

struct Options {
  fs::path exe, work, shots;
  std::string only;  // run the cases whose name holds this text
};
Options g_options;

const std::string kInput = "lg2\r\nly3\r\nlc5\r\n0 0 10 0\r\n10 0 10 5\r\n";
const std::u16string kInputSummary =
    u"線分：2　円弧：0　線形S：0　多角S：0　円S：0　円周S：0　円環S：0";
const Lines kPoints = {"lg2", "ly3", "lc5", "pn5", "lt1", "pt 0 0", "pt 10 0", "pt 10 5"};
// Settings a user saved earlier; ANSI with LF, so any rewrite would show.
const std::string kOldDat = "120\n80\n1\n1\n1\n1\n1\n1\n1\n0\n0\n1\n0\n";

// A fresh folder holding tx58.exe and, when given, the two files.
// program: the program to copy as tx58.exe, tx58.exe beside the driver if empty.
fs::path make_folder(const std::string& name, const std::string* input, const std::string* dat,
                     const fs::path& program = {}) {
  const fs::path dir = g_options.work / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  require(fs::copy_file(program.empty() ? g_options.exe : program, dir / "tx58.exe",
                        fs::copy_options::overwrite_existing, ec),
          "cannot copy tx58.exe");
  if (input) write_bytes(dir / "JWC_TEMP.TXT", *input);
  if (dat) write_bytes(dir / "tx58.dat", *dat);
  return dir;
}

Lines dat_lines(int x, int y, const std::string& checks, int stp, int tm1, const std::string& tm2,
                int col) {
  Lines l = {std::to_string(x), std::to_string(y)};
  for (char c : checks) l.push_back(std::string(1, c));
  l.push_back(std::to_string(stp));
  l.push_back(std::to_string(tm1));
  l.push_back(tm2);
  l.push_back(std::to_string(col));
  return l;
}

void require_dat(const fs::path& dir, const Lines& want) {
  const std::string bytes = read_bytes(dir / "tx58.dat");
  require(bytes.starts_with("\xEF\xBB\xBF"), "tx58.dat lacks the UTF-8 mark");
  require(bytes.ends_with("\r\n"), "tx58.dat does not end with CR LF");
  require_lines(lines_of(bytes), want, "tx58.dat");
}

void require_unchanged(const fs::path& dir, const std::string& input, const std::string& dat) {
  require(read_bytes(dir / "JWC_TEMP.TXT") == input, "JWC_TEMP.TXT changed");
  require(read_bytes(dir / "tx58.dat") == dat, "tx58.dat changed");
  require(!fs::exists(dir / "tx58.dat.tmp"), "a temporary file was left");
}

void case_layout_and_ok_with_defaults() {
  const fs::path dir = make_folder("ok_defaults", &kInput, nullptr);
  App app(dir);
  bring_to_front(app);
  // Under Wine's emulated desktop the first window's title bar is drawn
  // inactive although the dialog is the active window (the keyboard cases rely
  // on that): have it drawn as Windows draws the active window.
  send(app.dialog(), WM_NCACTIVATE, TRUE, 0);
  pause_ms(500);  // let the paint settle before the picture
  if (!g_options.shots.empty()) save_screenshot(app.dialog(), g_options.shots / "dialog.bmp");

  RECT client{};
  GetClientRect(app.dialog(), &client);
  require(client.right == kClientWidth && client.bottom == kClientHeight,
          "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom));
  require(app.window_origin() == POINT{50, 50}, "first start not at (50, 50)");
  LONG style = GetWindowLongW(app.dialog(), GWL_STYLE);
  require((style & WS_THICKFRAME) == 0 && (style & WS_MAXIMIZEBOX) == 0 &&
              (style & WS_MINIMIZEBOX) != 0 && (style & WS_SYSMENU) != 0,
          "frame: resizable, maximisable or without minimise box");

  for (const ControlEntry& c : kControls) {
    if (c.kind == ControlKind::Panel) continue;
    HWND h = app.item(c.id);
    require(h != nullptr, "control " + std::to_string(c.id) + " missing");
    RECT r{};
    GetWindowRect(h, &r);
    MapWindowPoints(nullptr, app.dialog(), reinterpret_cast<POINT*>(&r), 2);
    const PixelRect want = *client_rect(c.id);
    std::ostringstream where;
    where << "control " << c.id << " at (" << r.left << ", " << r.top << ") " << r.right - r.left
          << " x " << r.bottom - r.top << ", want (" << want.left << ", " << want.top << ") "
          << want.width << " x " << want.height;
    require(r.left == want.left && r.top == want.top && r.right - r.left == want.width &&
                r.bottom - r.top == want.height,
            where.str());
    if (c.kind != ControlKind::DropDownList && c.kind != ControlKind::Memo &&
        c.kind != ControlKind::Edit && c.kind != ControlKind::StatusLabel)
      require(text_of(h) == wide(c.caption), "caption of control " + std::to_string(c.id));
  }
  std::u16string note;
  for (std::size_t i = 0; i < kMemoLines.size(); ++i)
    note += (i ? u"\r\n" : u"") + std::u16string(kMemoLines[i]);
  require(text_of(app.item(kMemo1)) == wide(note), "the note differs");

  for (int i = 0; i < 7; ++i)
    require(app.checked(static_cast<ControlId>(kCheckBox1 + i)), "a kind is not chosen");
  require(app.checked(kRadioButton1) && !app.checked(kRadioButton2), "not 点");
  require(app.selection(kComboBox1) == 0, "marker kind not ＊");
  require(send(app.item(kComboBox1), CB_GETCOUNT) == 7, "marker list size");
  require(text_of(app.item(kEdit1)) == L"1", "scale not 1");
  require(send(app.item(kComboBox2), CB_GETCOUNT) == 266, "colour list size");
  require(app.selection(kComboBox2) == 0, "colour not 現在線色");
  require(text_of(app.item(kLabelM)) == wide(kInputSummary),
          "status line: " + utf8(text_of(app.item(kLabelM))));
  require(app.focus() == app.item(kCheckBox1), "focus not on 線分 at start");

  // The colours, read back from the screen: form, note.
  POINT form{460, 220}, memo{300, 150};
  ClientToScreen(app.dialog(), &form);
  ClientToScreen(app.dialog(), &memo);
  require(screen_pixel(form.x, form.y) == RGB(192, 220, 192), "form colour");
  bool memo_colour = false;
  for (int dx = 0; dx < 120 && !memo_colour; dx += 3)
    memo_colour = screen_pixel(memo.x + dx, memo.y) == RGB(187, 235, 244);
  require(memo_colour, "note colour");

  app.press(kButton1);
  app.require_clean_exit();
  require_lines(lines_of(read_bytes(dir / "JWC_TEMP.TXT")), kPoints, "JWC_TEMP.TXT");
  require_dat(dir, dat_lines(50, 50, "1111111", 0, 0, "1", 0));
}

void case_cancel_button() {
  const fs::path dir = make_folder("cancel_button", &kInput, &kOldDat);
  App app(dir);
  require(app.window_origin() == POINT{120, 80}, "not at the stored place");
  app.move_to(300, 200);  // moved, then cancelled: nothing is stored
  app.press(kButton2);
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

void case_escape_key() {
  const fs::path dir = make_folder("escape_key", &kInput, &kOldDat);
  App app(dir);
  app.click(kCheckBox3);  // a change that must not be stored
  press_keys(app, {}, VK_ESCAPE);
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

void case_close_box() {
  const fs::path dir = make_folder("close_box", &kInput, &kOldDat);
  App app(dir);
  app.move_to(200, 150);
  pause_ms(300);
  // A click the emulated input loses is clicked again, as a person would.
  for (int tries = 0; tries < 3 && app.running(); ++tries) {
    if (tries) std::printf("  note: clicking the close box again\n");
    try {
      click_close_box(app);
    } catch (const CaseFailed&) {
      if (app.running()) throw;  // else the first click was merely slow
    }
    wait_for([&] { return !app.running(); }, std::chrono::seconds(5));
  }
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

void case_enter_key_is_ok() {
  const fs::path dir = make_folder("enter_key", &kInput, nullptr);
  App app(dir);
  require(app.focus() == app.item(kCheckBox1), "focus not on 線分");
  press_keys(app, {}, VK_RETURN);
  app.require_clean_exit();
  require_lines(lines_of(read_bytes(dir / "JWC_TEMP.TXT")), kPoints, "JWC_TEMP.TXT");
  require(fs::exists(dir / "tx58.dat"), "settings not stored");
}

void case_keyboard_order_and_enter_on_cancel() {
  const fs::path dir = make_folder("enter_on_cancel", &kInput, &kOldDat);
  App app(dir);
  // Tab walks the controls in order and skips the note.
  const ControlId order[] = {kCheckBox2, kCheckBox3,    kCheckBox4, kCheckBox5, kCheckBox6,
                             kCheckBox7, kRadioButton1, kComboBox1, kEdit1,     kComboBox2,
                             kButton1,   kButton2,      kCheckBox1};
  for (ControlId id : order) {
    press_keys(app, {}, VK_TAB);
    require(wait_for([&] { return app.focus() == app.item(id); }, kStepTimeout),
            "Tab did not reach control " + std::to_string(id));
  }
  // Shift+Tab from the first check box wraps round to Cancel; Enter there cancels.
  press_keys(app, {VK_SHIFT}, VK_TAB);
  require(wait_for([&] { return app.focus() == app.item(kButton2); }, kStepTimeout),
          "Shift+Tab did not reach キャンセル");
  press_keys(app, {}, VK_RETURN);
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

void case_mnemonics() {
  // Alt+S goes into the drawing types at the chosen one, without changing it;
  // Alt+E goes back to the kinds; Alt+N cancels.
  const fs::path dir = make_folder("mnemonics", &kInput, &kOldDat);
  App app(dir);
  app.click(kRadioButton2);
  press_keys(app, {VK_MENU}, 'E');
  require(wait_for([&] { return app.focus() == app.item(kCheckBox1); }, kStepTimeout),
          "Alt+E did not reach 線分");
  press_keys(app, {VK_MENU}, 'S');
  require(wait_for([&] { return app.focus() == app.item(kRadioButton2); }, kStepTimeout),
          "Alt+S did not reach the chosen 点マーカー");
  require(app.checked(kRadioButton2) && !app.checked(kRadioButton1),
          "Alt+S changed the drawing type");
  press_keys(app, {VK_MENU}, 'E');
  require(wait_for([&] { return app.focus() == app.item(kCheckBox1); }, kStepTimeout),
          "Alt+E did not reach 線分");
  press_keys(app, {VK_MENU}, 'N');
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

void case_no_kind_keeps_the_dialog() {
  const fs::path dir = make_folder("no_kind", &kInput, &kOldDat);
  App app(dir);
  for (int i = 0; i < 7; ++i) app.click(static_cast<ControlId>(kCheckBox1 + i));
  for (int i = 0; i < 7; ++i)
    require(!app.checked(static_cast<ControlId>(kCheckBox1 + i)), "a kind is still chosen");
  app.press(kButton1);
  HWND box = nullptr;
  require(wait_for([&] { return (box = app.message_box()) != nullptr; }, kStepTimeout),
          "no message box");
  pause_ms(500);
  bool text_found = false;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (text_of(c) == wide(kNoKindMessage)) text_found = true;
  require(text_found, "the message box does not say 対象図形を指示して下さい。");
  if (!g_options.shots.empty()) save_screenshot(box, g_options.shots / "message.bmp");
  // Its OK button, pressed with the real Enter key.
  SetForegroundWindow(box);
  require(wait_for([&] { return GetForegroundWindow() == box; }, kStepTimeout),
          "the message box is not in front");
  INPUT in[2] = {key(VK_RETURN, false), key(VK_RETURN, true)};
  SendInput(2, in, sizeof(INPUT));
  require(wait_for([&] { return !IsWindow(box); }, kStepTimeout), "the message box stayed");
  pause_ms(500);  // activation returns to the dialog
  require(app.running() && IsWindowVisible(app.dialog()), "the dialog closed");
  require(wait_for([&] { return app.focus() == app.item(kCheckBox1); }, kStepTimeout),
          "focus not back on 線分");
  app.press(kButton2);
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

// The scale as a user writes it: blanks around it, full-width digits and
// point; what is still no number keeps the silent 1.
void case_scale_as_written() {
  struct Case {
    std::u16string text;
    std::string stored, marker;
  };
  const Case cases[] = {
      {u"2.5 ", "2.5", " 2.5 0 -1"},
      {u"２．５", "2.5", " 2.5 0 -1"},
      {u"　２", "2", " 2 0 -1"},
      {u"1,5", "1", " 1 0 -1"},
      {u"1.5倍", "1", " 1 0 -1"},
  };
  for (const Case& c : cases) {
    const fs::path dir = make_folder("scale_as_written", &kInput, nullptr);
    App app(dir);
    app.click(kRadioButton2);
    app.set_text(kEdit1, c.text);
    app.press(kButton1);
    app.require_clean_exit();
    require_dat(dir, dat_lines(50, 50, "1111111", 1, 0, c.stored, 0));
    require_lines(lines_of(read_bytes(dir / "JWC_TEMP.TXT")),
                  {"lg2", "ly3", "lc5", "pn5", "lt1", "pt 0 0" + c.marker, "pt 10 0" + c.marker,
                   "pt 10 5" + c.marker},
                  "JWC_TEMP.TXT for the scale " + utf8(wide(c.text)));
  }
}

void case_scale_zero_becomes_one() {
  const fs::path dir = make_folder("scale_zero", &kInput, nullptr);
  App app(dir);
  app.click(kRadioButton2);
  require(app.checked(kRadioButton2) && !app.checked(kRadioButton1), "点マーカー not selected");
  app.set_text(kEdit1, u"0");
  app.press(kButton1);
  app.require_clean_exit();
  require_dat(dir, dat_lines(50, 50, "1111111", 1, 0, "1", 0));
  require_lines(
      lines_of(read_bytes(dir / "JWC_TEMP.TXT")),
      {"lg2", "ly3", "lc5", "pn5", "lt1", "pt 0 0 1 0 -1", "pt 10 0 1 0 -1", "pt 10 5 1 0 -1"},
      "JWC_TEMP.TXT");
}

void case_colour_300_shows_no_selection() {
  const std::string dat = "60\n70\n1\n1\n1\n1\n1\n1\n1\n2\n0\n1\n300\n";
  const fs::path dir = make_folder("colour_300", &kInput, &dat);
  App app(dir);
  require(app.selection(kComboBox2) == -1, "the colour list has a selection");
  require(app.checked(kRadioButton1), "stp 2 does not show 点");
  app.press(kButton1);
  app.require_clean_exit();
  require_dat(dir, dat_lines(60, 70, "1111111", 0, 0, "1", -1));
}

void case_reopens_where_ok_left_it() {
  const fs::path dir = make_folder("reopen", &kInput, nullptr);
  {
    App app(dir);
    app.move_to(200, 120);
    app.press(kButton1);
    app.require_clean_exit();
  }
  require_dat(dir, dat_lines(200, 120, "1111111", 0, 0, "1", 0));
  write_bytes(dir / "JWC_TEMP.TXT", kInput);
  {
    App app(dir);
    require(app.window_origin() == POINT{200, 120}, "did not reopen at (200, 120)");
    app.move_to(320, 240);
    app.press(kButton2);  // a cancelled move is forgotten
    app.require_clean_exit();
  }
  {
    App app(dir);
    require(app.window_origin() == POINT{200, 120}, "a cancelled move was stored");
    app.press(kButton2);
    app.require_clean_exit();
  }
}

void case_missing_exchange_file() {
  // Started without the host: the status line says why nothing was read.
  const fs::path dir = make_folder("missing_input", nullptr, nullptr);
  App app(dir);
  require(text_of(app.item(kLabelM)) == wide(kNoInputText),
          "status line: " + utf8(text_of(app.item(kLabelM))));
  app.press(kButton1);
  app.require_clean_exit();
  require_lines(lines_of(read_bytes(dir / "JWC_TEMP.TXT")), {"lg0", "ly0", "lc1", "pn1", "lt1"},
                "JWC_TEMP.TXT");
}

struct Case {
  const char* name;
  void (*run)();
};

// ---- screen density

// The prefix's pixels per inch, which a program reads when it starts; back
// to 96 when the object goes.
class ScreenDensity {
 public:
  explicit ScreenDensity(int dpi) { set(dpi); }
  ~ScreenDensity() {
    try {
      set(kBaseDpi);
    } catch (const CaseFailed&) {
      std::printf("  note: LogPixels not set back to 96\n");
    }
  }
  ScreenDensity(const ScreenDensity&) = delete;
  ScreenDensity& operator=(const ScreenDensity&) = delete;

  static void set(int dpi) {
    const wchar_t* key =
        L"System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts";
    HKEY fonts = nullptr;
    require(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &fonts,
                            nullptr) == ERROR_SUCCESS,
            "cannot open the LogPixels key");
    const DWORD value = static_cast<DWORD>(dpi);
    const LONG set = RegSetValueExW(fonts, L"LogPixels", 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(fonts);
    require(set == ERROR_SUCCESS, "cannot set LogPixels");
  }
};

constexpr int kDensities[] = {96, 120, 144, 192};

std::string show(const RECT& r) {
  std::ostringstream s;
  s << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x " << r.bottom - r.top;
  return s.str();
}

// The control's rectangle in the dialog's client area.
RECT control_rect(const App& app, ControlId id) {
  RECT r{};
  GetWindowRect(app.item(id), &r);
  MapWindowPoints(nullptr, app.dialog(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool within_a_pixel(LONG got, int want) { return got >= want - 1 && got <= want + 1; }

// Client size and every control within a pixel of the layout scaled to dpi.
void require_layout(const App& app, int dpi) {
  RECT client{};
  GetClientRect(app.dialog(), &client);
  require(within_a_pixel(client.right, scaled_length(kClientWidth, dpi)) &&
              within_a_pixel(client.bottom, scaled_length(kClientHeight, dpi)),
          "client area " + show(client) + " at " + std::to_string(dpi) + " dpi");
  for (const ControlEntry& c : kControls) {
    if (c.kind == ControlKind::Panel) continue;
    const RECT r = control_rect(app, c.id);
    const PixelRect want = *client_rect(c.id, dpi);
    require(within_a_pixel(r.left, want.left) && within_a_pixel(r.top, want.top) &&
                within_a_pixel(r.right - r.left, want.width) &&
                within_a_pixel(r.bottom - r.top, want.height),
            "control " + std::to_string(c.id) + " at " + show(r) + ", want " +
                show(RECT{want.left, want.top, want.right(), want.bottom()}) + " at " +
                std::to_string(dpi) + " dpi");
  }
}

bool inside_of(ControlId inner, ControlId outer) {
  for (const ControlEntry* c = find_control(inner); c && c->parent != kForm;
       c = find_control(c->parent))
    if (c->parent == outer) return true;
  return false;
}

// No two controls share a pixel, unless one lies inside the other (a group box
// and its controls).
void require_apart(const App& app) {
  for (const ControlEntry& a : kControls)
    for (const ControlEntry& b : kControls) {
      if (a.id >= b.id || a.kind == ControlKind::Panel || b.kind == ControlKind::Panel ||
          inside_of(a.id, b.id) || inside_of(b.id, a.id))
        continue;
      const RECT ra = control_rect(app, a.id), rb = control_rect(app, b.id);
      RECT both{};
      require(!IntersectRect(&both, &ra, &rb), "controls " + std::to_string(a.id) + " and " +
                                                   std::to_string(b.id) + " overlap at " +
                                                   show(both));
    }
}

// Width of text in the dialog's font at dpi, made here as the program makes it.
class TextMeter {
 public:
  explicit TextMeter(int dpi)
      : font_(win::make_font(kFontFace, scaled_length(kFontPixels, dpi))),
        dc_(CreateCompatibleDC(nullptr)),
        selected_(dc_.get(), font_.get()) {
    require(font_ && dc_, "cannot make the dialog's font");
  }

  // Width of text as shown: "&&" is one '&', a single '&' marks the next letter.
  // Height of a row of text, as a static control steps its rows.
  int line_height() const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_.get(), &tm);
    return tm.tmHeight;
  }
  int width(std::wstring_view text) const {
    const std::wstring shown = without_keys(text);
    SIZE size{};
    GetTextExtentPoint32W(dc_.get(), shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
  }
  // The same up to the last letter's ink: the blank after it (a full-width
  // colon is mostly blank) may be cut off unseen.
  int ink_width(std::wstring_view text) const {
    const std::wstring shown = without_keys(text);
    int w = width(text);
    ABC abc{};
    if (!shown.empty() && GetCharABCWidthsW(dc_.get(), shown.back(), shown.back(), &abc) &&
        abc.abcC > 0)
      w -= abc.abcC;
    return w;
  }

 private:
  static std::wstring without_keys(std::wstring_view text) {
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    return shown;
  }

  // In this order: the font goes back out of the context before either goes.
  win::unique_hfont font_;
  win::unique_hdc dc_;
  win::Selection selected_;
};

// Every caption fits its control, the note's lines included.
void require_captions_fit(const App& app, int dpi) {
  const TextMeter meter(dpi);
  auto px = [&](int pixels) { return scaled_length(pixels, dpi); };
  for (const ControlEntry& c : kControls) {
    const std::wstring text = text_of(app.item(c.id));
    int room = 0, need = meter.ink_width(text);
    const RECT r = control_rect(app, c.id);
    const int width = r.right - r.left;
    switch (c.kind) {
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        room = width - px(16);  // the box or circle and the gap after it
        break;
      case ControlKind::Button:
        room = width - px(8);  // edges and focus rectangle
        break;
      case ControlKind::GroupBox:
        room = width - px(kGroupCaptionLeft) - 2;
        break;
      case ControlKind::Label:
      case ControlKind::StatusLabel:
        room = width;
        break;
      case ControlKind::Memo: {
        // The note may use a font of its own: where each line ends, as the
        // control places it, against its right margin.
        const HWND memo = app.item(c.id);
        RECT client{};
        GetClientRect(memo, &client);
        room = client.right - HIWORD(send(memo, EM_GETMARGINS));
        need = 0;
        for (std::size_t i = 0; i + 1 < kMemoLines.size(); ++i) {
          const LRESULT start = send(memo, EM_LINEINDEX, i);
          const LRESULT end = start + send(memo, EM_LINELENGTH, static_cast<WPARAM>(start));
          const LRESULT at = send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(end));
          require(at != -1, "no place for the end of line " + std::to_string(i + 1));
          need = std::max(need, static_cast<int>(static_cast<short>(LOWORD(at))));
        }
        break;
      }
      default:
        continue;
    }
    require(need <= room, "caption of control " + std::to_string(c.id) + " needs " +
                              std::to_string(need) + " pixels, has " + std::to_string(room) +
                              " at " + std::to_string(dpi) + " dpi");
  }
}

// The access key's underline in the kinds' caption is on the screen: a row of
// text-coloured pixels under the whole letter, above the first check box.
void require_kinds_key_underlined(const App& app, int dpi) {
  const TextMeter meter(dpi);
  const std::wstring caption = wide(find_control(kGroupBox1)->caption);
  const std::size_t amp = caption.find(L'&');
  const PixelRect box = *client_rect(kGroupBox1, dpi);
  const int x0 = box.left + scaled_length(kGroupCaptionLeft, dpi) +
                 meter.width(caption.substr(0, amp));
  const int x1 = box.left + scaled_length(kGroupCaptionLeft, dpi) +
                 meter.width(caption.substr(0, amp + 2));
  POINT origin{0, 0};
  ClientToScreen(app.dialog(), &origin);
  const win::WindowDc screen(nullptr);
  bool found = false;
  for (int y = box.top; y < box.top + caption_room(kGroupBox1, dpi) && !found; ++y) {
    bool row = x1 > x0;
    for (int x = x0; x < x1 && row; ++x) {
      const COLORREF c = GetPixel(screen.get(), origin.x + x, origin.y + y);
      row = GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 96;
    }
    found = row;
  }
  require(found, "no underline under E of 対象図形(&E) at " + std::to_string(dpi) + " dpi");
}

void case_layout_at_every_density() {
  for (int dpi : kDensities) {
    const ScreenDensity density(dpi);
    const fs::path dir = make_folder("density_" + std::to_string(dpi), &kInput, &kOldDat);
    App app(dir);
    bring_to_front(app);
    send(app.dialog(), WM_NCACTIVATE, TRUE, 0);
    pause_ms(500);
    if (dpi == 144 && !g_options.shots.empty())
      save_screenshot(app.dialog(), g_options.shots / "dialog-144dpi.bmp");
    require_layout(app, dpi);
    require_apart(app);
    require_captions_fit(app, dpi);
    require_kinds_key_underlined(app, dpi);
    // At the stored place where the whole window fits there, else moved just
    // enough to be whole on the screen (200 %: wider than the screen left of it).
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(app.dialog(), MONITOR_DEFAULTTONEAREST), &mi);
    RECT r{};
    GetWindowRect(app.dialog(), &r);
    const RECT& work = mi.rcWork;
    if (120 + (r.right - r.left) <= work.right && 80 + (r.bottom - r.top) <= work.bottom)
      require(app.window_origin() == POINT{120, 80}, "not at the stored place");
    else
      require(r.top == 80 && r.right == work.right && r.left >= work.left,
              "at " + show(r) + ", not moved just onto the work area " + show(work));
    app.press(kButton2);
    app.require_clean_exit();
    require_unchanged(dir, kInput, kOldDat);
  }
}

// The dialog after OK at dpi: the answer and the settings file.
std::pair<std::string, std::string> ok_at(int dpi) {
  const ScreenDensity density(dpi);
  const fs::path dir = make_folder("ok_at_" + std::to_string(dpi), &kInput, &kOldDat);
  App app(dir);
  app.press(kButton1);
  app.require_clean_exit();
  require_lines(lines_of(read_bytes(dir / "JWC_TEMP.TXT")), kPoints, "JWC_TEMP.TXT");
  require_dat(dir, dat_lines(120, 80, "1111111", 0, 0, "1", 0));
  return {read_bytes(dir / "JWC_TEMP.TXT"), read_bytes(dir / "tx58.dat")};
}

void case_ok_writes_the_same_at_every_density() {
  const auto base = ok_at(96);
  const auto high = ok_at(144);
  require(high.first == base.first, "JWC_TEMP.TXT differs at 144 dpi");
  require(high.second == base.second, "tx58.dat differs at 144 dpi");
}

// A new density sent as the window system sends it on a move to another
// monitor: the rectangle lives in the program's memory.
void send_dpi_changed(const App& app, int dpi, RECT suggested) {
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE,
                               GetProcessId(app.process()));
  require(process != nullptr, "cannot open the program");
  void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  const bool written =
      remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr);
  if (written) send(app.dialog(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                    reinterpret_cast<LPARAM>(remote));
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  require(written, "cannot write the suggested rectangle");
}

void case_lays_out_again_on_a_new_density() {
  const fs::path dir = make_folder("dpi_changed", &kInput, &kOldDat);
  App app(dir);
  require_layout(app, 96);
  RECT before{};
  GetWindowRect(app.dialog(), &before);
  const int w = before.right - before.left, h = before.bottom - before.top;
  send_dpi_changed(app, 144, RECT{200, 100, 200 + w * 3 / 2, 100 + h * 3 / 2});
  require(app.window_origin() == POINT{200, 100}, "not at the suggested place");
  require_layout(app, 144);
  require_captions_fit(app, 144);
  send_dpi_changed(app, 96, RECT{150, 90, 150 + w, 90 + h});
  require(app.window_origin() == POINT{150, 90}, "not at the suggested place");
  require_layout(app, 96);
  RECT after{};
  GetWindowRect(app.dialog(), &after);
  require(after.right - after.left == w && after.bottom - after.top == h,
          "back at 96 dpi the window is " + show(after) + ", was " + show(before));
  press_keys(app, {}, VK_ESCAPE);
  app.require_clean_exit();
  require_unchanged(dir, kInput, kOldDat);
}

// Stored positions off every screen: the dialog opens whole on the screen,
// and Esc still cancels.
void case_stored_position_off_screen() {
  struct Where {
    const char* why;
    int x, y;
    // Expected edges; kAny leaves one free.
    int left, top, right, bottom;
  };
  constexpr int kAny = INT_MIN, kWorkLeft = INT_MIN + 1, kWorkTop = INT_MIN + 2,
                kWorkRight = INT_MIN + 3, kWorkBottom = INT_MIN + 4;
  const Where cases[] = {
      {"far off to the bottom right", 5000, 4000, kAny, kAny, kWorkRight, kWorkBottom},
      {"far off to the top left", -3000, -3000, kWorkLeft, kWorkTop, kAny, kAny},
      {"title bar half out to the left", -238, 100, kWorkLeft, 100, kAny, kAny},
      {"title bar half above the screen", 200, -12, 200, kWorkTop, kAny, kAny},
      {"visible", 300, 200, 300, 200, kAny, kAny},
  };
  for (const Where& c : cases) {
    const std::string dat = std::to_string(c.x) + "\n" + std::to_string(c.y) +
                            "\n1\n1\n1\n1\n1\n1\n1\n0\n0\n1\n0\n";
    const fs::path dir = make_folder("off_screen", &kInput, &dat);
    App app(dir);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    require(GetMonitorInfoW(MonitorFromWindow(app.dialog(), MONITOR_DEFAULTTONEAREST), &mi) != 0,
            "no monitor");
    const RECT& work = mi.rcWork;
    RECT r{};
    GetWindowRect(app.dialog(), &r);
    auto edge = [&](int want) {
      return want == kWorkLeft ? work.left
             : want == kWorkTop ? work.top
             : want == kWorkRight ? work.right
             : want == kWorkBottom ? work.bottom
                                   : want;
    };
    const std::string where = std::string(c.why) + ": the dialog at " + show(r) +
                              ", the work area " + show(work);
    require(r.left >= work.left && r.top >= work.top && r.right <= work.right &&
                r.bottom <= work.bottom,
            where);
    require((c.left == kAny || r.left == edge(c.left)) && (c.top == kAny || r.top == edge(c.top)) &&
                (c.right == kAny || r.right == edge(c.right)) &&
                (c.bottom == kAny || r.bottom == edge(c.bottom)),
            where);
    press_keys(app, {}, VK_ESCAPE);
    app.require_clean_exit();
    require_unchanged(dir, kInput, dat);
  }
}

// ---- big selections

std::vector<std::wstring> split_rows(const std::wstring& text) {
  std::vector<std::wstring> rows;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find(L"\r\n", start);
    rows.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) break;
    start = end + 2;
  }
  return rows;
}

// The status text as shown: the status line's row, then the rows beside the
// buttons, joined again where they were broken.
std::wstring status_of(const App& app) {
  std::wstring t = text_of(app.item(kLabelM));
  const std::wstring more = text_of(app.item(kLabelM2));
  if (!more.empty())
    for (const auto& r : split_rows(more)) t += L"　" + r;
  return t;
}

// Seven eight-digit counts (10^7 entities of each kind) at 96 and 144 dpi:
// every count whole on the screen, the status line's row first, the rest in
// rows beside the buttons. tx58-counts.exe is tx58.exe with a seam that sets
// every count from TX58_COUNTS, since 7 * 10^7 real entities would take
// gigabytes; the layout of the counts is the program's own.
void case_counts_of_ten_million_fit() {
  const std::wstring want =
      L"線分：10000000　円弧：10000000　線形S：10000000　多角S：10000000　円S：10000000"
      L"　円周S：10000000　円環S：10000000";
  SetEnvironmentVariableW(L"TX58_COUNTS", L"10000000");
  struct Unset {
    ~Unset() { SetEnvironmentVariableW(L"TX58_COUNTS", nullptr); }
  } unset;
  for (int dpi : {96, 144}) {
    const ScreenDensity density(dpi);
    const fs::path dir = make_folder("counts_" + std::to_string(dpi), &kInput, &kOldDat,
                                     g_options.exe.parent_path() / "tx58-counts.exe");
    App app(dir);
    bring_to_front(app);
    send(app.dialog(), WM_NCACTIVATE, TRUE, 0);
    pause_ms(500);
    if (!g_options.shots.empty())
      save_screenshot(app.dialog(), g_options.shots / (dpi == 96 ? "dialog-counts.bmp"
                                                                 : "dialog-counts-144dpi.bmp"));
    const std::wstring first = text_of(app.item(kLabelM));
    std::vector<std::wstring> rest = split_rows(text_of(app.item(kLabelM2)));
    std::wstring joined = first;
    for (const auto& r : rest) joined += L"　" + r;
    const std::string at = " at " + std::to_string(dpi) + " dpi";
    require(joined == want, "the counts read " + utf8(joined) + at);
    const TextMeter meter(dpi);
    RECT line{}, beside{};
    GetClientRect(app.item(kLabelM), &line);
    GetClientRect(app.item(kLabelM2), &beside);
    require(meter.width(first) <= line.right, "the status line's row is cut" + at);
    for (const auto& r : rest)
      require(meter.width(r) <= beside.right, "a row beside the buttons is cut: " + utf8(r) + at);
    require(static_cast<int>(rest.size()) * meter.line_height() <= beside.bottom,
            std::to_string(rest.size()) + " rows of " + std::to_string(meter.line_height()) + " px beside the buttons, " + std::to_string(beside.bottom) + " px high, room for " +
                std::to_string(beside.bottom / meter.line_height()) + at);
    app.press(kButton2);
    app.require_clean_exit();
    require_unchanged(dir, kInput, kOldDat);
  }
}

// Upright lines side by side, no end point shared: the read and the run take
// long enough (some half a second each under Wine) to act meanwhile.
constexpr int kBigLines = 4000000;

std::string big_input() {
  std::string s;
  s.reserve(static_cast<std::size_t>(kBigLines) * 20);
  char buf[64];
  for (int i = 0; i < kBigLines; ++i) {
    const int n = std::snprintf(buf, sizeof buf, "%d 0 %d 1\r\n", i, i);
    s.append(buf, static_cast<std::size_t>(n));
  }
  return s;
}

// A big selection: the dialog is there while the input is read, OK and the
// kinds waiting; after OK the first stage text shows at once, every control
// is disabled under a wait cursor, the window answers throughout, and Esc,
// the close box and キャンセル cannot stop the run.
void case_big_selection_answers() {
  const std::string input = big_input();
  const fs::path dir = make_folder("big_selection", &input, &kOldDat);
  App app(dir, {}, {}, false);
  require(text_of(app.item(kLabelM)) == wide(kReadingText),
          "while reading, the status line reads " + utf8(text_of(app.item(kLabelM))));
  require(!app.enabled(kButton1) && !app.enabled(kCheckBox1) && app.enabled(kButton2) &&
              app.enabled(kEdit1),
          "while reading, OK and the kinds do not wait, or the rest does");
  const auto shown = Clock::now();
  // Asked for the cursor as the window system asks on a mouse move, the
  // dialog sets its own (working, wait) only while busy. (The cursor's
  // picture cannot be read from another process under Wine.)
  const auto sets_cursor = [&] {
    return send(app.dialog(), WM_SETCURSOR, reinterpret_cast<WPARAM>(app.dialog()),
                MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) != 0;
  };
  require(sets_cursor(), "no cursor of its own while reading");
  require(text_of(app.item(kLabelM)) == wide(kReadingText),
          "the read ended before its cursor was asked for; take more lines");
  const std::wstring counts = L"線分：" + std::to_wstring(kBigLines) +
                              L"　円弧：0　線形S：0　多角S：0　円S：0　円周S：0　円環S：0";
  require(wait_for(
              [&] {
                app.require_answering();
                return status_of(app) == counts;
              },
              std::chrono::seconds(60)),
          "the counts did not come: " + utf8(status_of(app)));
  std::printf("  note: the counts came %lld ms after the window\n", (long long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shown).count());
  require(app.enabled(kButton1) && app.enabled(kCheckBox1), "OK or the kinds stay disabled");
  require(!sets_cursor(), "a cursor of its own once read");
  require(wait_for([&] { return app.focus() == app.item(kCheckBox1); }, kStepTimeout),
          "focus not on 線分 once read");

  const POINT close_box = close_box_of(app);
  app.press(kButton1);
  const auto pressed = Clock::now();
  std::vector<std::wstring> seen;
  Clock::duration first_stage{};
  bool pressed_keys = false;
  while (app.running() && IsWindow(app.dialog()) &&
         Clock::now() < pressed + std::chrono::seconds(60)) {
    try {
      app.require_answering();
    } catch (const CaseFailed&) {
      if (!app.running() || !IsWindow(app.dialog())) break;  // it ended meanwhile
      throw;
    }
    const std::wstring t = status_of(app);
    if (seen.empty() || seen.back() != t) seen.push_back(t);
    if (!pressed_keys && t == wide(kStageLine)) {
      first_stage = Clock::now() - pressed;
      require(!app.enabled(kButton1) && !app.enabled(kButton2) && !app.enabled(kCheckBox1) &&
                  !app.enabled(kEdit1),
              "controls enabled during the run");
      require(sets_cursor(), "no wait cursor during the run");
      click_at(app, close_box);
      press_keys(app, {}, VK_ESCAPE);
      app.press(kButton2);
      pressed_keys = true;
      const std::wstring after = status_of(app);
      require(IsWindow(app.dialog()) && after.ends_with(L"中です"),
              "the run ended before Esc could be pressed (" + utf8(after) + "); take more lines");
    }
    pause_ms(20);
  }
  app.require_clean_exit();
  std::string texts;
  for (const auto& t : seen) texts += " [" + utf8(t) + "]";
  require(pressed_keys, "the first stage text was never seen:" + texts);
  require(seen.size() >= 2 && seen[0] == counts && seen[1] == wide(kStageLine),
          "after OK the status line read" + texts);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first_stage).count();
  std::printf("  note: first stage text %lld ms after OK, the end %lld ms; seen:%s\n",
              static_cast<long long>(ms),
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         Clock::now() - pressed)
                                         .count()),
              texts.c_str());
  require(ms < 1000, "the first stage text came " + std::to_string(ms) + " ms after OK");
  // Esc, the close box and キャンセル did not stop it: the whole answer.
  const std::string out = read_bytes(dir / "JWC_TEMP.TXT");
  const auto lines = std::count(out.begin(), out.end(), '\n');
  require(lines == 5 + 2LL * kBigLines, "the answer has " + std::to_string(lines) + " lines");
  require(out.starts_with("lg0\r\nly0\r\nlc1\r\npn1\r\nlt1\r\npt 0 0\r\npt 0 1\r\n"),
          "the answer's head: " + out.substr(0, 60));
  require(out.ends_with("pt " + std::to_string(kBigLines - 1) + " 1\r\n"), "the answer's end");
  require_dat(dir, dat_lines(120, 80, "1111111", 0, 0, "1", 0));
}

// キャンセル while the big selection is still being read: the program ends at
// once, and both files stay as they were.
void case_cancel_while_reading() {
  const std::string input = big_input();
  const fs::path dir = make_folder("cancel_while_reading", &input, &kOldDat);
  App app(dir, {}, {}, false);
  require(text_of(app.item(kLabelM)) == wide(kReadingText),
          "the read ended before キャンセル could be pressed; take more lines");
  app.press(kButton2);
  app.require_clean_exit();
  require_unchanged(dir, input, kOldDat);
}

const Case kCases[] = {
    {"LayoutAndOkWithDefaults", case_layout_and_ok_with_defaults},
    {"CancelButton", case_cancel_button},
    {"EscapeKey", case_escape_key},
    {"CloseBox", case_close_box},
    {"EnterKeyIsOk", case_enter_key_is_ok},
    {"KeyboardOrderAndEnterOnCancel", case_keyboard_order_and_enter_on_cancel},
    {"Mnemonics", case_mnemonics},
    {"NoKindKeepsTheDialog", case_no_kind_keeps_the_dialog},
    {"ScaleZeroBecomesOne", case_scale_zero_becomes_one},
    {"Colour300ShowsNoSelection", case_colour_300_shows_no_selection},
    {"ReopensWhereOkLeftIt", case_reopens_where_ok_left_it},
    {"MissingExchangeFile", case_missing_exchange_file},
    {"ScaleAsWritten", case_scale_as_written},
    {"CountsOfTenMillionFit", case_counts_of_ten_million_fit},
    {"BigSelectionAnswers", case_big_selection_answers},
    {"CancelWhileReading", case_cancel_while_reading},
    {"LayoutAtEveryDensity", case_layout_at_every_density},
    {"LaysOutAgainOnANewDensity", case_lays_out_again_on_a_new_density},
    {"OkWritesTheSameAtEveryDensity", case_ok_writes_the_same_at_every_density},
    {"StoredPositionOffScreen", case_stored_position_off_screen},
};

// ---- the host's exchange

// What a user does once the host started tx58.exe: waits for the dialog, keeps
// a picture of it and accepts it with Enter. The files are the caller's to check.
int run_as_host(const fs::path& folder, const std::wstring& launcher) {
  try {
    App app(folder, folder, launcher);
    bring_to_front(app);
    send(app.dialog(), WM_NCACTIVATE, TRUE, 0);  // drawn active, as in the tests' picture
    pause_ms(500);
    if (!g_options.shots.empty()) save_screenshot(app.dialog(), g_options.shots / "run.bmp");
    // Enter is OK unless the focus is on Cancel; a fresh start has it on the first kind.
    require(wait_for(
                [&] {
                  const HWND f = app.focus();
                  return f != nullptr && f != app.item(kButton2);
                },
                kStepTimeout),
            "the focus is not in the dialog, or on キャンセル");
    // An Enter the emulated input loses is pressed again, as a person would.
    for (int tries = 0; tries < 3 && app.running() && !app.message_box(); ++tries) {
      if (tries) std::printf("host: pressing Enter again\n");
      try {
        press_keys(app, {}, VK_RETURN);
      } catch (const CaseFailed&) {
        if (app.running()) throw;  // else the first Enter was merely slow
      }
      wait_for([&] { return !app.running(); }, kStepTimeout);
    }
    require(!app.message_box(), "the dialog answered OK with a message");
    app.require_clean_exit();
  } catch (const CaseFailed& f) {
    std::printf("host: %s\n", f.what.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::printf("host: exception: %s\n", e.what());
    return 1;
  }
  std::printf("host: OK pressed with Enter; tx58.exe ended with exit code 0\n");
  return 0;
}

// Times one start of the tx58.exe in folder on its JWC_TEMP.TXT, as a user
// meets it: until the dialog shows, until it shows the counts (the read),
// and from OK until the program has ended (the work after OK and the exit).
// For the notes on speed (docs/performance.md), not a test.
int time_dialog(const fs::path& folder) {
  try {
    const auto polled = [](const std::function<bool()>& done) {
      const auto end = Clock::now() + std::chrono::seconds(600);
      while (!done() && Clock::now() < end) Sleep(1);
      return done();
    };
    const auto t0 = Clock::now();
    App app(folder, folder, {}, false);
    const auto shown = Clock::now();
    require(polled([&] {
              const std::wstring t = text_of(app.item(kLabelM));
              return !t.empty() && t != wide(kReadingText);
            }),
            "the counts did not come");
    const auto read = Clock::now();
    require(polled([&] { return app.enabled(kButton1); }), "OK stays disabled");
    const auto ok = Clock::now();
    app.press(kButton1);
    require(polled([&] { return !app.running(); }), "the program did not end");
    const auto done = Clock::now();
    const auto s = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::printf("shown %.3f s, counts %.3f s later, OK to exit %.3f s\n", s(shown - t0),
                s(read - shown), s(done - ok));
    return app.wait_exit() == 0 ? 0 : 1;
  } catch (const CaseFailed& f) {
    std::printf("time: %s\n", f.what.c_str());
    return 1;
  }
}

fs::path own_folder() {
  wchar_t buf[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 4);
  return fs::path(buf).parent_path();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Window places and screen pixels as they are, whatever the density.
  if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
  g_options.exe = own_folder() / "tx58.exe";
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  g_options.work = fs::path(temp) / ("tx58-e2e-" + std::to_string(GetCurrentProcessId()));
  fs::path host;
  std::wstring launcher;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring a = argv[i];
    if (a == L"--host") host = argv[i + 1];
    if (a == L"--launcher") launcher = argv[i + 1];
    if (a == L"--exe") g_options.exe = argv[i + 1];
    if (a == L"--work") g_options.work = argv[i + 1];
    if (a == L"--shots") g_options.shots = argv[i + 1];
    if (a == L"--only") g_options.only = utf8(argv[i + 1]);
    if (a == L"--time") return time_dialog(argv[i + 1]);
  }
  std::error_code ec;
  if (!g_options.shots.empty()) fs::create_directories(g_options.shots, ec);
  if (!host.empty()) {
    const int rc = run_as_host(host, launcher);
    std::fflush(stdout);
    return rc;
  }
  fs::create_directories(g_options.work, ec);

  int passed = 0, failed = 0;
  for (const Case& c : kCases) {
    if (std::string(c.name).find(g_options.only) == std::string::npos) continue;
    std::printf("[ RUN      ] e2e.%s\n", c.name);
    std::fflush(stdout);
    std::string why;
    try {
      c.run();
    } catch (const CaseFailed& f) {
      why = f.what;
    } catch (const std::exception& e) {
      why = std::string("exception: ") + e.what();
    }
    if (why.empty()) {
      ++passed;
      std::printf("[       OK ] e2e.%s\n", c.name);
    } else {
      ++failed;
      std::printf("[  FAILED  ] e2e.%s: %s\n", c.name, why.c_str());
    }
    std::fflush(stdout);
  }
  fs::remove_all(g_options.work, ec);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
