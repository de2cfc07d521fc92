// Times the point index alone on 10^5 and 10^6 points, each offered twice (the
// second time it is found), aimed at one slot or random, beyond 2^31 at
// y = 2^40: under this run's secret with the points aimed at a zero secret
// (what a file can do), and under the very secret they were aimed at (the
// worst case, which only whoever reads the process's memory could build).
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "aim.h"

namespace {

using tx58::PointIndex;
using tx58::T1pField;

std::vector<T1pField> points(std::size_t n, const PointIndex::Secret* aimed_at) {
  std::vector<T1pField> out;
  out.reserve(n);
  tx58::bench::Aim aim(aimed_at ? *aimed_at : PointIndex::Secret{});
  std::uint64_t r = 0x2545F4914F6CDD1DULL;
  while (out.size() < n) {
    double x;
    if (aimed_at) {
      x = aim.next();
    } else {
      r ^= r << 13, r ^= r >> 7, r ^= r << 17;
      x = std::bit_cast<double>(r);
      if (!std::isfinite(x) || std::fabs(x) < 2147483648.0) continue;
    }
    out.push_back({x, tx58::bench::kAimY, 0});
  }
  return out;
}

void time_index(const char* what, const PointIndex::Secret& s,
                const std::vector<T1pField>& pts) {
  std::vector<T1pField> kept;
  kept.reserve(pts.size());
  PointIndex index(s);
  const auto t0 = std::chrono::steady_clock::now();
  for (int round = 0; round < 2; ++round) {
    for (const auto& p : pts) {
      if (index.contains(p.x, p.y, kept.data())) continue;
      kept.push_back(p);
      index.add_point(kept.data());
    }
  }
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%-34s %8zu points %8.3f s  longest probe %3zu  beside the table %8zu\n", what,
              kept.size(), t, index.longest_probe(), index.spilled_count());
}

}  // namespace

int main() {
  const PointIndex::Secret known{0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL};
  const PointIndex::Secret zero{};
  for (const std::size_t n : {std::size_t{100000}, std::size_t{1000000}}) {
    const auto random = points(n, nullptr);
    const auto aimed = points(n, &zero);
    const auto aimed_known = points(n, &known);
    time_index("random", PointIndex::process_secret(), random);
    time_index("aimed at a zero secret", PointIndex::process_secret(), aimed);
    time_index("aimed at the index's own secret", known, aimed_known);
  }
}
