// Coordinates aimed at one slot of the point index: its hash (splitmix64's
// finaliser over the cell keys and the secret) is invertible, so whoever knows
// the secret can give any number of points one search start and one tag.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "endpoints/point_index.h"

namespace tx58::bench {

inline std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

inline std::uint64_t unshift(std::uint64_t y, int k) {  // inverse of z ^ (z >> k)
  std::uint64_t z = y;
  for (int i = 0; i < 64 / k + 1; ++i) z = y ^ (z >> k);
  return z;
}

inline std::uint64_t inverse(std::uint64_t c) {  // of an odd c, modulo 2^64
  std::uint64_t v = c;
  for (int i = 0; i < 6; ++i) v *= 2 - c * v;
  return v;
}

inline std::uint64_t unmix(std::uint64_t z) {
  z = unshift(z, 31) * inverse(0x94d049bb133111ebULL);
  z = unshift(z, 27) * inverse(0xbf58476d1ce4e5b9ULL);
  return unshift(z, 30);
}

// y of the aimed points: 2^40, keyed by its bits as every coordinate from 2^31 on.
inline constexpr double kAimY = 1099511627776.0;

// Hands out x values, beyond 2^31, whose points (x, kAimY) all hash under s to
// one top half (where a search begins, at any table size) and one tag.
class Aim {
 public:
  explicit Aim(const PointIndex::Secret& s)
      : s_(s), fold_(mix((std::bit_cast<std::uint64_t>(kAimY) ^ s.a) + 3)) {}
  double next() {
    for (;;) {
      const std::uint64_t h = 0x5A5A5A5A00000000ULL | (i_++ << 7) | 0x2A;
      const double x = std::bit_cast<double>((unmix(h) ^ fold_) - s_.b);
      if (std::isfinite(x) && std::fabs(x) >= 2147483648.0) return x;
    }
  }

 private:
  PointIndex::Secret s_;
  std::uint64_t fold_;
  std::uint64_t i_ = 0;
};

}  // namespace tx58::bench
