// Escape held down, as the X server sees the keyboard. libX11 is loaded when
// first needed, so the headless build links nothing of X and runs without it;
// with no display (or no libX11) no key is ever down.
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/key_state.h"

namespace tx58 {

namespace {

using Display = void;
using OpenDisplayFn = Display* (*)(const char*);
using KeysymToKeycodeFn = unsigned char (*)(Display*, unsigned long);
using QueryKeymapFn = int (*)(Display*, char[32]);

constexpr unsigned long kXK_Escape = 0xFF1B;
// Each query is a round trip to the server; a held key lasts far longer than this.
constexpr auto kRequeryAfter = std::chrono::milliseconds(20);

class XKeyboard {
 public:
  XKeyboard() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    void* lib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return;
    auto open = reinterpret_cast<OpenDisplayFn>(::dlsym(lib, "XOpenDisplay"));
    auto code = reinterpret_cast<KeysymToKeycodeFn>(::dlsym(lib, "XKeysymToKeycode"));
    query_ = reinterpret_cast<QueryKeymapFn>(::dlsym(lib, "XQueryKeymap"));
    if (open == nullptr || code == nullptr || query_ == nullptr) return;
    display_ = open(name);
    if (display_ == nullptr) return;
    escape_ = code(display_, kXK_Escape);
  }

  bool esc_down() {
    if (display_ == nullptr || escape_ == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (asked_ && now - last_ < kRequeryAfter) return down_;
    char keys[32] = {};
    query_(display_, keys);
    down_ = (static_cast<unsigned char>(keys[escape_ / 8]) >> (escape_ % 8)) & 1;
    last_ = now;
    asked_ = true;
    return down_;
  }

 private:
  Display* display_ = nullptr;
  QueryKeymapFn query_ = nullptr;
  unsigned char escape_ = 0;
  bool asked_ = false, down_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

bool EscPressed() {
  // One connection for the life of the program; Xlib calls on it are serialised here.
  static std::mutex lock;
  static XKeyboard keyboard;
  const std::lock_guard<std::mutex> hold(lock);
  return keyboard.esc_down();
}

}  // namespace tx58
