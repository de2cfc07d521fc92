// The Escape key as the X server reports it. The key is pressed through the
// server's XTEST extension, so this runs only on a private display named in
// TX58_X_KEY_TEST (scripts/e2e gives its Xvfb), never on a person's desktop.
#ifndef _WIN32
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "platform/key_state.h"

namespace tx58 {
namespace {

using Display = void;

struct X {
  Display* (*open)(const char*) = nullptr;
  unsigned char (*code)(Display*, unsigned long) = nullptr;
  int (*sync)(Display*, int) = nullptr;
  int (*close)(Display*) = nullptr;
  int (*fake_key)(Display*, unsigned, int, unsigned long) = nullptr;
};

template <class F>
void load(void* lib, const char* name, F& f) {
  f = lib ? reinterpret_cast<F>(::dlsym(lib, name)) : nullptr;
}

// Longer than the keyboard answer is kept.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

TEST(EscKeyOnX, FollowsTheKeyHeldOnTheServer) {
  const char* name = std::getenv("TX58_X_KEY_TEST");
  if (name == nullptr || *name == '\0') GTEST_SKIP() << "no private X display given";
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display != nullptr && std::string_view(display) == name)
      << "DISPLAY must be the private display " << name;
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  X x;
  load(x11, "XOpenDisplay", x.open);
  load(x11, "XKeysymToKeycode", x.code);
  load(x11, "XSync", x.sync);
  load(x11, "XCloseDisplay", x.close);
  load(xtst, "XTestFakeKeyEvent", x.fake_key);
  if (!x.open || !x.code || !x.sync || !x.close || !x.fake_key) GTEST_SKIP() << "no libX11/libXtst";
  Display* d = x.open(name);
  ASSERT_NE(d, nullptr) << "cannot open " << name;
  const unsigned esc = x.code(d, 0xFF1B);
  ASSERT_NE(esc, 0u);

  settle();
  EXPECT_FALSE(EscPressed());
  x.fake_key(d, esc, 1, 0);
  x.sync(d, 0);
  settle();
  EXPECT_TRUE(EscPressed());
  x.fake_key(d, esc, 0, 0);
  x.sync(d, 0);
  settle();
  EXPECT_FALSE(EscPressed());
  x.close(d);
}

}  // namespace
}  // namespace tx58
#endif
