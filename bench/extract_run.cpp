// Times the end-point extraction on 1,000,000 lines that form a mesh (every end
// point shared by up to four lines, so most candidates are duplicates), on a
// clustered set whose points lie 3e-10 apart, and, for comparison, the plain
// scan against every earlier point on a small set.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "endpoints/extract.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Processor time (wall time on Windows), steadier than wall time on a busy machine.
double cpu_since(std::clock_t c0) { return double(std::clock() - c0) / CLOCKS_PER_SEC; }

void add_line(tx58::TJGdata& jg, double x1, double y1, double x2, double y2) {
  auto& e = tx58::grow_block(jg.EntLine, jg.EntLineN);
  e.x1 = x1;
  e.y1 = y1;
  e.x2 = x2;
  e.y2 = y2;
}

// A side x side mesh of horizontal and vertical unit lines at pitch `pitch`.
void mesh(tx58::TJGdata& jg, int side, double pitch) {
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const double x = i * pitch, y = j * pitch;
      add_line(jg, x, y, x + pitch, y);
      add_line(jg, x, y, x, y + pitch);
    }
  }
}

void time_run(const char* what, tx58::TJGdata& jg) {
  jg.S_Init();
  const auto fn = (std::filesystem::temp_directory_path() / "tx58-bench-JWC_TEMP.TXT").u16string();
  const auto t0 = Clock::now();
  const auto c0 = std::clock();
  const auto r = tx58::RunGaibuProc(jg, {}, fn, {});
  std::printf("%-22s %8d lines %8d points  wall %.3f s  cpu %.3f s  saved=%d\n", what, jg.EntLineN,
              r.points, seconds_since(t0), cpu_since(c0), r.saved ? 1 : 0);
  std::filesystem::remove(std::filesystem::path(fn));
}

}  // namespace

int main() {
  {
    tx58::TJGdata jg;
    mesh(jg, 707, 10.0);  // 999,698 lines, 501,263 distinct points
    time_run("mesh, pitch 10", jg);
  }
  {
    tx58::TJGdata jg;
    mesh(jg, 707, 3e-10);  // the same, packed at about a cell's width
    time_run("mesh, pitch 3e-10", jg);
  }
  {
    // Every point 3e-10 from the last along one row: one long cluster.
    tx58::TJGdata jg;
    for (int i = 0; i < 1'000'000; ++i) add_line(jg, i * 3e-10, 0, i * 3e-10 + 1.5e-10, 0);
    time_run("row, step 1.5e-10", jg);
  }
  {
    // The comparison with every earlier point, as the plain rule does it.
    const int n = 20'000;
    std::vector<tx58::T1pField> kept;
    const auto t0 = Clock::now();
    const auto c0 = std::clock();
    for (int i = 0; i < n; ++i) {
      const double x = i, y = -i;
      bool dup = false;
      for (const auto& p : kept) {
        if (std::fabs(static_cast<long double>(p.x) - x) <= 1e-10L &&
            std::fabs(static_cast<long double>(p.y) - y) <= 1e-10L) {
          dup = true;
          break;
        }
      }
      if (!dup) kept.push_back({x, y, 0});
    }
    std::printf("plain scan, %d distinct points: wall %.3f s  cpu %.3f s (grows with the square)\n",
                n, seconds_since(t0), cpu_since(c0));
  }
  return 0;
}
