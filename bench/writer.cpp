// Times the writer on 2,000,000 command lines: building them (points, markers,
// lines, arcs, texts with Japanese, with attribute changes between blocks)
// and saving them in the ANSI code page and in UTF-8 with a mark.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "exchange/jgdata.h"

namespace {

using tx58::TJGdata;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 2'000'000;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Processor time (wall time on Windows), steadier than wall time on a busy machine.
double cpu_since(std::clock_t c0) { return double(std::clock() - c0) / CLOCKS_PER_SEC; }

struct Gen {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  // A coordinate with a typical number of digits.
  double coord() { return (static_cast<int>(next() % 2000000) - 1000000) / 97.0; }
};

void fill(TJGdata& g) {
  g.S_Init();
  Gen r;
  while (g.t_MemN < kLines) {
    g.S_LGrp(static_cast<int>(r.next() % 16));
    g.S_Lay(static_cast<int>(r.next() % 16));
    g.S_Col(static_cast<int>(1 + r.next() % 9), 0);
    g.S_PCol(static_cast<int>(1 + r.next() % 9), 0);
    for (int k = 0; k < 40; ++k) g.S_Ten(r.coord(), r.coord());
    for (int k = 0; k < 20; ++k) g.S_Mark(r.coord(), r.coord(), 1, 0, -3);
    for (int k = 0; k < 20; ++k) g.S_Line(r.coord(), r.coord(), r.coord(), r.coord());
    for (int k = 0; k < 10; ++k) g.S_Arc(r.coord(), r.coord(), 5, 0, 90, 1, 0);
    for (int k = 0; k < 10; ++k) g.S_Text(0, r.coord(), r.coord(), 1, 0, u"端点の文字列");
  }
}

}  // namespace

int main() {
  double build = 1e9;
  std::unique_ptr<TJGdata> g;
  for (int round = 0; round < 3; ++round) {
    g = std::make_unique<TJGdata>();
    const auto c0 = std::clock();
    fill(*g);
    build = std::min(build, cpu_since(c0));
  }
  std::printf("build   %d lines  %.3f s  %.0f ns/line\n", g->t_MemN, build,
              build * 1e9 / g->t_MemN);

  const auto path = std::filesystem::temp_directory_path() / "tx58-bench-writer.txt";
  const std::u16string name = path.u16string();
  for (const bool utf8 : {false, true}) {
    g->MojiCode = utf8;
    double best = 1e9;
    bool ok = true;
    for (int round = 0; round < 3; ++round) {
      const auto t0 = Clock::now();
      ok = g->SaveTempFile(name) && ok;
      best = std::min(best, seconds_since(t0));  // wall time: includes the disk
    }
    std::error_code ec;
    const double mb = static_cast<double>(std::filesystem::file_size(path, ec)) / 1e6;
    std::printf("save %-5s %s  %.1f MB  %.3f s  %.0f MB/s\n", utf8 ? "UTF-8" : "ANSI",
                ok ? "ok" : "FAILED", mb, best, mb / best);
  }
  std::error_code ec;
  if (!std::getenv("KEEP")) std::filesystem::remove(path, ec);
  return 0;
}
