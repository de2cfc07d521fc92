// The whole-file reader's arrays grow in time and memory linear in the file,
// whatever its line ends: its forecast of the records to come counts CR LF
// breaks, and a file of LF-only, CR-only or empty lines must not make it grow
// a block per copy. Measured as the bytes the load allocates, which a
// quadratic growth makes many times those of the same file with CR LF.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "exchange/jgdata.h"
#include "scratch.h"

namespace {

// Every allocation of this program but the aligned ones passes here (all of
// the forms a replacement must give together); counted while g_counting.
std::atomic<bool> g_counting{false};
std::atomic<unsigned long long> g_allocated{0};

}  // namespace

// Out of line, so that the compiler never sees free() meet a new (the
// sanitizer build warns of it).
#ifdef __SANITIZE_ADDRESS__
#define TX58_OUT_OF_LINE [[gnu::noinline]]
#else
#define TX58_OUT_OF_LINE
#endif
TX58_OUT_OF_LINE void* operator new(std::size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocated.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
TX58_OUT_OF_LINE void* operator new[](std::size_t n) { return operator new(n); }
#ifndef _WIN32
TX58_OUT_OF_LINE void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (...) {
    return nullptr;
  }
}
TX58_OUT_OF_LINE void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return operator new(n, std::nothrow);
}
TX58_OUT_OF_LINE void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
TX58_OUT_OF_LINE void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
TX58_OUT_OF_LINE void operator delete(void* p) noexcept { std::free(p); }
TX58_OUT_OF_LINE void operator delete[](void* p) noexcept { std::free(p); }
TX58_OUT_OF_LINE void operator delete(void* p, std::size_t) noexcept { std::free(p); }
TX58_OUT_OF_LINE void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tx58 {
namespace {

using testing_support::ScratchDir;

// The bytes allocated while the file of bytes is loaded whole, and its lines.
unsigned long long allocated_loading(const ScratchDir& dir, const std::string& bytes, int& lines) {
  const auto name = dir.path() / "in.txt";
  {
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  TJGdata jg;
  g_allocated = 0;
  g_counting = true;
  const bool read = jg.OpenTempFile(name.u16string());
  g_counting = false;
  EXPECT_TRUE(read);
  lines = jg.EntLineN;
  return g_allocated.load();
}

std::string repeated(const std::string& unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Each file against its twin with CR LF, for which the forecast is right:
// the other line ends may cost a few growths more, never a growth per block.
TEST(ReaderGrowth, EveryLineEndGrowsLinearly) {
  struct Case {
    std::string unit, twin;  // one record's lines, and the same with CR LF
    const char* why;
  };
  const Case cases[] = {
      {"1 2 3 4\n", "1 2 3 4\r\n", "LF-only lines"},
      {"1 2 3 4\r", "1 2 3 4\r\n", "CR-only lines"},
      {"1 2 3 4\n\n\n\n\n\n\n\n\n", "1 2 3 4\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       "LF-only, eight empty lines after each line"},
      {"1 2 3 4\r\r\r\r\r\r\r\r\r", "1 2 3 4\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
       "CR-only, eight empty lines after each line"},
      {"z3\n1 2 3 4\n", "z3\r\n1 2 3 4\r\n", "short LF lines between"},
  };
  constexpr int kRecords = 200000;
  ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    int lines = 0, twin_lines = 0;
    const auto cost = allocated_loading(dir, repeated(c.unit, kRecords), lines);
    const auto twin_cost = allocated_loading(dir, repeated(c.twin, kRecords), twin_lines);
    EXPECT_EQ(lines, kRecords);
    EXPECT_EQ(twin_lines, kRecords);
    // A growth of 2000 records per copy allocates 10 to 300 times the twin here.
    EXPECT_LE(cost, 3 * twin_cost) << cost << " bytes against " << twin_cost;
  }
}

}  // namespace
}  // namespace tx58
