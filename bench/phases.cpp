// Splits one run of the transformation into its phases: reading the exchange
// file, extracting the end points, writing the answer. Prints the wall time
// of each and, on Linux, the peak resident memory reached by its end.
//   bench-phases IN OUT
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/transform.h"
#include "text/strings.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Processor time of this process so far (wall time where the clock gives none).
double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// A figure of /proc/self/status in MiB, or -1 where /proc is not there.
double status_mib(const char* key) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  double kb = -1;
  while (std::fgets(line, sizeof line, f)) {
    const std::size_t n = std::strlen(key);
    if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n);
  }
  std::fclose(f);
  return kb < 0 ? kb : kb / 1024;
}

// Peak resident memory so far in MiB.
double peak_mib() { return status_mib("VmHWM:"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-phases IN OUT\n");
    return 2;
  }
  const std::u16string in = tx58::from_utf8(argv[1]), out = tx58::from_utf8(argv[2]);
  const double start_peak = peak_mib();
  const auto t0 = Clock::now();
  const double c0 = cpu_seconds();
  tx58::TJGdata jg;
  if (!tx58::load_input(jg, in)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const auto t1 = Clock::now();
  const double c1 = cpu_seconds();
  const double read_peak = peak_mib();
  const double read_rss = status_mib("VmRSS:");
  Clock::time_point t2{};
  double c2 = 0, extract_peak = 0;
  const tx58::ProgressFn progress = [&](std::u16string_view stage) {
    if (stage == tx58::kStageSave) {
      t2 = Clock::now();
      c2 = cpu_seconds();
      extract_peak = peak_mib();
    }
  };
  const auto r = tx58::run_transformation(jg, {}, out, progress);
  const auto t3 = Clock::now();
  const double c3 = cpu_seconds();
  const double write_peak = peak_mib();
  std::printf("%d points, saved=%d\n", r.points, r.saved ? 1 : 0);
  std::printf("%-8s %8s %8s %9s %9s\n", "phase", "wall s", "cpu s", "peak MiB", "held MiB");
  std::printf("%-8s %8s %8s %9.1f\n", "start", "", "", start_peak);
  std::printf("%-8s %8.3f %8.3f %9.1f %9.1f\n", "read", seconds(t0, t1), c1 - c0, read_peak,
              read_rss);
  std::printf("%-8s %8.3f %8.3f %9.1f\n", "extract", seconds(t1, t2), c2 - c1, extract_peak);
  std::printf("%-8s %8.3f %8.3f %9.1f\n", "write", seconds(t2, t3), c3 - c2, write_peak);
  std::printf("%-8s %8.3f %8.3f\n", "total", seconds(t0, t3), c3 - c0);
  return r.saved ? 0 : 1;
}
