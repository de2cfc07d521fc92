// The point index against keys chosen to collide. Its hash is public and
// invertible, so whoever knows the secret can aim any number of points at one
// slot: the index must then still answer as the plain comparison does, with
// every point within kMaxProbe slots of where its search begins. Under any
// other secret the same points spread as random ones do.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "endpoints/point_index.h"

namespace tx58 {
namespace {

// The index's mix (splitmix64's finaliser) and its inverse.
std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t unshift(std::uint64_t y, int k) {  // inverse of z ^ (z >> k)
  std::uint64_t z = y;
  for (int i = 0; i < 64 / k + 1; ++i) z = y ^ (z >> k);
  return z;
}

std::uint64_t inverse(std::uint64_t c) {  // of an odd c, modulo 2^64
  std::uint64_t v = c;
  for (int i = 0; i < 6; ++i) v *= 2 - c * v;
  return v;
}

std::uint64_t unmix(std::uint64_t z) {
  z = unshift(z, 31) * inverse(0x94d049bb133111ebULL);
  z = unshift(z, 27) * inverse(0xbf58476d1ce4e5b9ULL);
  return unshift(z, 30);
}

constexpr double kFarY = 1099511627776.0;  // 2^40: keyed by its bits
constexpr double kGridY = 0.5;             // mid-cell 2^29 of the grid
constexpr std::uint64_t kTop = 0x5A5A5A5A00000000ULL, kTag = 0x2A;

// n x values whose points (x, y) all hash under s to the same top 32 bits
// (where the search begins, at any table size) and the same tag bits: beyond
// 2^31 with y = 2^40 (both keyed by value), or cell centres of the grid with
// y = 0.5, depending on far.
std::vector<double> colliding_x(const PointIndex::Secret& s, bool far, std::size_t n) {
  const std::uint64_t ky = far ? std::bit_cast<std::uint64_t>(kFarY) : std::uint64_t{1} << 29;
  const std::uint64_t fold = mix((ky ^ s.a) + (far ? 3 : 0));
  std::vector<double> xs;
  for (std::uint64_t i = 0; xs.size() < n && i < (std::uint64_t{1} << 25); ++i) {
    const std::uint64_t kx = (unmix(kTop | i << 7 | kTag) ^ fold) - s.b;
    if (far) {
      const double x = std::bit_cast<double>(kx);
      if (std::isfinite(x) && std::fabs(x) >= 2147483648.0) xs.push_back(x);
    } else {
      // A cell c holds x = c * 2^-30 at its centre; c must be exact in a double.
      const auto c = static_cast<std::int64_t>(kx);
      if (c > -(std::int64_t{1} << 52) && c < (std::int64_t{1} << 52))
        xs.push_back(std::ldexp(static_cast<double>(c), -30));
    }
  }
  return xs;
}

bool scan_contains(const std::vector<T1pField>& kept, double x, double y) {
  for (const auto& p : kept) {
    if (std::fabs(static_cast<long double>(p.x) - x) <= 1e-10L &&
        std::fabs(static_cast<long double>(p.y) - y) <= 1e-10L)
      return true;
  }
  return false;
}

// Feeds the candidates to the index, over an array of the kept points as the
// extraction uses it, and to the plain comparison alike; returns the kept
// points. room: points the table makes room for first (0: it grows as they come).
std::vector<T1pField> expect_same_as_scan(PointIndex& index,
                                          const std::vector<T1pField>& candidates,
                                          std::size_t room) {
  std::vector<T1pField> kept;
  kept.reserve(candidates.size());  // stays in place
  if (room > 0) index.reserve(room, kept.data());
  int disagreements = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto& c = candidates[i];
    const bool want = scan_contains(kept, c.x, c.y);
    const bool got = index.contains(c.x, c.y, kept.data());
    if (want != got && ++disagreements <= 10) {
      ADD_FAILURE() << "candidate " << i << " (" << c.x << ", " << c.y << "): scan says " << want
                    << ", index says " << got;
    }
    if (!want) {
      kept.push_back(c);
      index.add_point(kept.data());
    }
  }
  EXPECT_EQ(disagreements, 0);
  return kept;
}

TEST(PointIndexHostile, ChosenKeysStayWithinTheProbeBound) {
  const PointIndex::Secret aimed{0x0123456789ABCDEFULL, 0xFEDCBA9876543210ULL};
  const PointIndex::Secret other{0x9E3779B97F4A7C15ULL, 0xD1B54A32D192ED03ULL};
  const std::size_t n = 3000;
  for (const bool far : {true, false}) {
    SCOPED_TRACE(far ? "beyond 2^31, keyed by value" : "grid cells");
    const double y = far ? kFarY : kGridY;
    const std::vector<double> xs = colliding_x(aimed, far, n);
    ASSERT_EQ(xs.size(), n);
    // The keys really collide under the secret they were made for.
    for (const double x : xs) {
      const std::uint64_t h = PointIndex::key_of(x, y, aimed).h;
      ASSERT_EQ(h >> 32, kTop >> 32) << x;
      ASSERT_EQ(h & 0x7F, kTag) << x;
    }
    // Each point, then one 5e-11 off it (the same point: within the
    // tolerance, or below the spacing of doubles), then one a little beyond
    // the tolerance (a new point, in the same cell of the grid), then in
    // reverse order each again: every answer goes through the crowded slot.
    std::vector<T1pField> candidates;
    for (const double x : xs) {
      candidates.push_back({x, y, 0});
      candidates.push_back({x + 5e-11, y + 5e-11, 0});
      candidates.push_back({far ? std::nextafter(x, 0.0) : x + 1.5e-10, y, 0});
    }
    for (auto it = xs.rbegin(); it != xs.rend(); ++it) candidates.push_back({*it, y - 5e-11, 0});

    // Growing from nothing, every table built on the way holds the crowd.
    PointIndex crowded(aimed);
    std::size_t aimed_at_one_slot = 0;
    for (const auto& p : expect_same_as_scan(crowded, candidates, 0)) {
      const std::uint64_t h = PointIndex::key_of(p.x, p.y, aimed).h;
      if (h >> 32 == kTop >> 32 && (h & 0x7F) == kTag) ++aimed_at_one_slot;
    }
    ASSERT_GE(aimed_at_one_slot, n);
    EXPECT_LT(crowded.longest_probe(), PointIndex::kMaxProbe);
    EXPECT_GE(crowded.spilled_count(), aimed_at_one_slot - PointIndex::kMaxProbe);  // beside the table

    // With room for twice the points, random keys lie close to where their
    // searches begin; so do these under another secret.
    PointIndex spread(other);
    expect_same_as_scan(spread, candidates, 2 * candidates.size());
    EXPECT_EQ(spread.spilled_count(), 0u);
    EXPECT_LT(spread.longest_probe(), 32u);
  }
}

TEST(PointIndexHostile, AnswersDoNotDependOnTheSecret) {
  // Clusters at the tolerance's edge, across cell borders and beyond 2^31,
  // under three secrets: the same decisions every time.
  const double cell = std::ldexp(1.0, -30);
  std::vector<T1pField> candidates;
  for (int i = 0; i < 400; ++i) {
    const double base = (i % 7) * 0.5 * cell + (i % 3) * 4294967296.0;
    const double step = (i % 5) * 0.26e-10;
    candidates.push_back({base + step, base - step, 0});
  }
  const PointIndex::Secret secrets[] = {{0, 0}, {~0ULL, 1}, PointIndex::process_secret()};
  for (const auto& s : secrets) {
    SCOPED_TRACE(testing::Message() << std::hex << s.a << ' ' << s.b);
    PointIndex index(s);
    expect_same_as_scan(index, candidates, 0);
  }
}

TEST(PointIndexHostile, RunSecretIsUsedByDefault) {
  const PointIndex::Secret& s = PointIndex::process_secret();
  EXPECT_FALSE(s.a == 0 && s.b == 0);  // drawn, not left at zero
  const PointIndex index;
  EXPECT_EQ(index.secret().a, s.a);
  EXPECT_EQ(index.secret().b, s.b);
  EXPECT_EQ(PointIndex::key_of(1.5, 2.5).h, PointIndex::key_of(1.5, 2.5, s).h);
}

}  // namespace
}  // namespace tx58
