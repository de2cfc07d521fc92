// Our extended sine and cosine against the C library's, per call (both
// values), on three sets of 2^16 arguments: the radians of angles of a turn
// as the arcs take them, |x| < 0.78 (no reduction), and the radians of
// angles up to 1e15 degrees. The two alternate ROUNDS times (default 9);
// prints the medians and the median of the pairs' ratios.
//   bench-trig [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "geometry/trig.h"

namespace {

using ld = long double;

struct Rng {
  unsigned long long s = 0x2545F4914F6CDD1DULL;
  double unit() {  // [0, 1)
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return static_cast<double>(s >> 11) * 0x1p-53;
  }
};

// Degrees to radians as EllipsePointDeg stores them.
double radians(double deg) {
  return static_cast<double>(static_cast<ld>(deg) / 180.0L * std::numbers::pi_v<ld>);
}

volatile ld sink = 0;

template <class F>
double ns_per_call(const std::vector<ld>& xs, F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  ld acc = 0;
  for (int k = 0; k < 16; ++k) {
    for (const ld x : xs) {
      ld s = 0, c = 0;
      f(x, s, c);
      acc += s + c;
    }
  }
  sink = acc;
  const std::chrono::duration<double, std::nano> d = std::chrono::steady_clock::now() - t0;
  return d.count() / (16.0 * static_cast<double>(xs.size()));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  Rng r;
  std::vector<std::vector<ld>> sets(3);
  for (int i = 0; i < 1 << 16; ++i) {
    sets[0].push_back(radians(360 * r.unit()));
    sets[1].push_back(0.78 * (2 * r.unit() - 1));
    sets[2].push_back(radians(std::pow(10.0, 15 * r.unit())));
  }
  const char* names[] = {"angles of a turn", "|x| < 0.78", "up to 1e15 degrees"};
  std::printf("%-20s %10s %14s %8s\n", "arguments", "ours ns", "sinl+cosl ns", "ratio");
  for (std::size_t k = 0; k < sets.size(); ++k) {
    std::vector<double> ours, libc, ratio;
    for (int i = 0; i < rounds; ++i) {
      ours.push_back(ns_per_call(sets[k], [](ld x, ld& s, ld& c) { tx58::ext_sin_cos(x, s, c); }));
      libc.push_back(ns_per_call(sets[k], [](ld x, ld& s, ld& c) {
        s = std::sin(x);
        c = std::cos(x);
      }));
      ratio.push_back(ours.back() / libc.back());
    }
    std::printf("%-20s %10.1f %14.1f %8.2f\n", names[k], median(ours), median(libc), median(ratio));
  }
  return 0;
}
