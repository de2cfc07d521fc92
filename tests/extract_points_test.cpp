// The end-point list: duplicates through the spatial index must be judged
// exactly as by comparing with every earlier point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "endpoints/extract.h"

namespace tx58 {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Pt {
  double x, y;
};

// The index over points of its own, kept in one array as the extraction keeps them.
class KeptIndex {
 public:
  bool contains(double x, double y) const { return index_.contains(x, y, kept_.data()); }
  // A point that can never match is not kept.
  void insert(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    kept_.push_back({x, y, 0});
    index_.add_point(kept_.data());
  }

 private:
  PointIndex index_;
  std::vector<T1pField> kept_;
};

// The reference: every earlier kept point, differences in long double.
bool scan_contains(const std::vector<Pt>& kept, double x, double y) {
  for (const auto& p : kept) {
    if (std::fabs(static_cast<long double>(p.x) - x) <= 1e-10L &&
        std::fabs(static_cast<long double>(p.y) - y) <= 1e-10L)
      return true;
  }
  return false;
}

// Feeds the candidates to the index and to the scan alike (a candidate is
// kept when no earlier one matches) and compares every decision.
void expect_same_as_scan(const std::vector<Pt>& candidates) {
  KeptIndex index;
  std::vector<Pt> kept;
  int disagreements = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto& c = candidates[i];
    const bool want = scan_contains(kept, c.x, c.y);
    const bool got = index.contains(c.x, c.y);
    if (want != got && ++disagreements <= 10) {
      ADD_FAILURE() << "candidate " << i << " (" << c.x << ", " << c.y << "): scan says " << want
                    << ", index says " << got;
    }
    if (!want) {
      kept.push_back(c);
      index.insert(c.x, c.y);
    }
  }
  EXPECT_EQ(disagreements, 0);
}

// Values around v that probe the tolerance: exactly 1e-10 away, a last-bit
// step either side of it, half of it, twice it.
void add_tolerance_probes(std::vector<double>& out, double v) {
  const double d = 1e-10;
  for (double off : {0.0, d, -d, 0.5 * d, -0.5 * d, 2 * d, -2 * d, 0.99 * d, 1.01 * d}) {
    const double w = v + off;
    out.push_back(w);
    out.push_back(std::nextafter(w, kInf));
    out.push_back(std::nextafter(w, -kInf));
  }
}

TEST(ExtractPointIndex, AgreesWithScanOnAdversarialValues) {
  std::vector<double> xs;
  const double cell = std::ldexp(1.0, -30);  // the index's cell width
  // Magnitudes from subnormal to the largest double, both signs, both zeros.
  for (double base :
       {0.0, -0.0, 4.9e-324, 1e-300, 1e-10, 1.0, 123.456, 524288.0, 1e6, 2147483648.0,
        2147483647.999, 4294967296.0, 1e15, 1e300, std::numeric_limits<double>::max()}) {
    add_tolerance_probes(xs, base);
    add_tolerance_probes(xs, -base);
  }
  // Borders of cells 2^-30 wide shifted by half a cell (the index's grid), the
  // edges of the band in which it looks across them, and borders of a finer
  // grid; each with points just either side.
  for (int k : {-3, -1, 0, 1, 2, 7}) {
    for (double b : {(k - 0.5) * cell, (k - 0.375) * cell, (k + 0.375) * cell, k * cell / 4}) {
      add_tolerance_probes(xs, b);
      for (double v : {b + 0.5 * cell, b + 0.43 * cell, b - 0.43 * cell}) xs.push_back(v);
    }
  }
  // Far from zero too.
  for (double v : {1000.0, 1000.0 + 0.5 * cell, 1000.0 - 0.5 * cell, -1000.0 + 0.5 * cell})
    add_tolerance_probes(xs, v);
  for (double v : {kInf, -kInf, kNaN}) xs.push_back(v);

  // Candidates: pairs from the value set; y from a smaller set so that
  // the two coordinates vary independently.
  const std::vector<double> ys = {
      0.0,         -0.0, 1e-10, -1e-10, 5e-11, 1e300, kInf, kNaN, std::nextafter(1e-10, kInf),
      2147483648.0};
  std::vector<Pt> candidates;
  for (double x : xs)
    for (double y : ys) candidates.push_back({x, y});
  // Again in the reverse order: which point comes first changes what is kept.
  std::vector<Pt> reversed(candidates.rbegin(), candidates.rend());
  {
    SCOPED_TRACE("forward");
    expect_same_as_scan(candidates);
  }
  {
    SCOPED_TRACE("reverse");
    expect_same_as_scan(reversed);
  }
}

TEST(ExtractPointIndex, AgreesWithScanAcrossCellBorders) {
  // Two points alone, one either side of a border, about the tolerance apart:
  // the later one must look into its neighbour's cell.
  const double cell = std::ldexp(1.0, -30);
  const double d = 1e-10;
  for (double b : {-0.5 * cell, 0.5 * cell, 1000.5 * cell, -77.5 * cell, 1000.0 + 0.5 * cell}) {
    for (double left : {0.0, 0.01 * d, 0.5 * d, 0.99 * d}) {
      for (double gap : {0.9 * d, 0.99 * d, d, 1.01 * d}) {
        const double p = b - left, q = b - left + gap;
        SCOPED_TRACE(testing::Message() << b << " " << left << " " << gap);
        expect_same_as_scan({{p, 0}, {q, 0}});
        expect_same_as_scan({{q, 0}, {p, 0}});
        expect_same_as_scan({{0, p}, {0, q}});
        expect_same_as_scan({{0, q}, {0, p}});
        expect_same_as_scan({{p, p}, {q, q}});
        expect_same_as_scan({{q, q}, {p, p}});
      }
    }
  }
}

TEST(ExtractPointIndex, AgreesWithScanOnRandomClusters) {
  std::mt19937_64 rng(58);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> pick(0, 9);
  for (double spread : {1e-9, 1e-6, 1.0, 1e6, 1e12}) {
    SCOPED_TRACE(testing::Message() << "spread " << spread);
    std::vector<Pt> centres;
    for (int i = 0; i < 40; ++i) centres.push_back({unit(rng) * spread, unit(rng) * spread});
    std::vector<Pt> candidates;
    for (int i = 0; i < 3000; ++i) {
      const Pt c = centres[static_cast<std::size_t>(i) % centres.size()];
      // Jitter of about the tolerance, so that many candidates sit at its edge.
      const double jx = unit(rng) * 2.5e-10;
      const double jy = pick(rng) < 5 ? 0.0 : unit(rng) * 2.5e-10;
      candidates.push_back({c.x + jx, c.y + jy});
    }
    expect_same_as_scan(candidates);
  }
}

TEST(ExtractPointIndex, NonFiniteNeverMatches) {
  // inf - inf is NaN: even the same infinite point is not "within" it.
  struct Case {
    Pt first, second;
  };
  const Case cases[] = {
      {{kInf, 0}, {kInf, 0}},    // same infinite x
      {{0, -kInf}, {0, -kInf}},  // same infinite y
      {{kNaN, 1}, {kNaN, 1}},    // NaN never compares
      {{1, 1}, {1, kNaN}},       // a NaN candidate next to a finite point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first.x << ',' << c.first.y);
    KeptIndex index;
    index.insert(c.first.x, c.first.y);
    EXPECT_FALSE(index.contains(c.second.x, c.second.y));
  }
}

TEST(ExtractEndPoints, DropsDuplicatesAndNonFinite) {
  struct Case {
    Pt p;
    bool kept;
  };
  const Case cases[] = {
      {{0, 0}, true},
      {{5e-11, 5e-11}, false},   // within 1e-10 in both
      {{2e-10, 0}, true},        // 2e-10 away in x alone
      {{-0.0, -0.0}, false},     // negative zero is zero
      {{1e-10, 0}, true},        // the double 1e-10 exceeds the long double 1e-10
      {{kInf, 3}, false},        // cannot be placed
      {{3, kNaN}, false},        // cannot be placed
      {{1e300, -1e300}, true},   // huge but finite
      {{1e300, -1e300}, false},  // the same again
      {{std::nextafter(1e300, 0.0), -1e300}, true},  // the next double lies ~1e284 away
  };
  TEndPoints list;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_EQ(list.AddPnt(c.p.x, c.p.y), c.kept);
  }
  ASSERT_EQ(list.pnn, 5);
  const Pt want[] = {
      {0, 0}, {2e-10, 0}, {1e-10, 0}, {1e300, -1e300}, {std::nextafter(1e300, 0.0), -1e300}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list.pnt[static_cast<std::size_t>(i)].x, want[i].x);
    EXPECT_EQ(list.pnt[static_cast<std::size_t>(i)].y, want[i].y);
    EXPECT_EQ(list.pnt[static_cast<std::size_t>(i)].mode, 0);
  }
}

TEST(ExtractEndPoints, GrowsInBlocksOfHundred) {
  TEndPoints list;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(list.AddPnt(i, 0));
  EXPECT_EQ(list.pnn, 100);
  EXPECT_EQ(list.pnt.size(), 100u);  // the 100th point fits the first block
  ASSERT_TRUE(list.AddPnt(100, 0));
  EXPECT_EQ(list.pnt.size(), 200u);  // the 101st opens the second
  for (std::size_t i = 101; i < 200; ++i) {
    EXPECT_EQ(list.pnt[i].x, 0.0);
    EXPECT_EQ(list.pnt[i].y, 0.0);
  }
  EXPECT_FALSE(list.AddPnt(50, 0));  // a duplicate does not grow the list
  EXPECT_EQ(list.pnn, 101);
  list.clear();
  EXPECT_EQ(list.pnn, 0);
  EXPECT_EQ(list.pnt.size(), 0u);
  EXPECT_TRUE(list.AddPnt(50, 0));  // the index forgot the old points too
}

TEST(ExtractSweep, ArcSkippedWhenFullOrEmpty) {
  struct Case {
    double sa, ea;
    bool skipped;
  };
  const Case cases[] = {
      {0, 360, true},                            // full circle
      {30, 30, true},                            // no length
      {350, 10, false},                          // sweep 20 after reduction
      {0, 5e-11, true},                          // below the tolerance
      {0, 2e-10, false},                         // above it
      {10, 10 - 5e-11, true},                    // -5e-11 + 360 lies within 1e-10 of 360
      {0, -720, true},                           // whole turns backwards
      {0, 1080.5, false},                        // three turns and a half degree
      {0, 360.0 * 1099511627776.0 + 20, false},  // 2^40 turns and 20 degrees: no step per turn
      {0, 360.0 * 1099511627776.0, true},        // 2^40 whole turns
      {-1.7e308, 1.7e308, false},                // the difference overflows: no hang
      {0, kInf, false},                          // infinite: no hang
      {kNaN, 10, false},                         // NaN matches no test
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sa << " -> " << c.ea);
    EXPECT_EQ(arc_sweep_skipped(c.sa, c.ea), c.skipped);
  }
}

TEST(ExtractSweep, RingSkippedWhenFullOrEmpty) {
  const double two_pi = 6.283185307179586;
  struct Case {
    double da;
    bool skipped;
  };
  const Case cases[] = {
      {two_pi, true},               // full turn
      {-two_pi, true},              // negative full turn
      {-3.141592653589793, false},  // half turn backwards
      {0, true},                    // nothing
      {5e-13, true},                // within 1e-12
      {2e-12, false},               // beyond it
      {two_pi + 2e-12, false},      // beyond the full-turn tolerance
      {kNaN, false},                // matches no test
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.da);
    EXPECT_EQ(ring_sweep_skipped(c.da), c.skipped);
  }
}

}  // namespace
}  // namespace tx58
