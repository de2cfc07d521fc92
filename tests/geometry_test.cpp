#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace tx58 {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUntouched = 777.0;

struct Point { double x, y; };

// The ellipse point from the textbook formula, in plain double arithmetic.
Point ellipse_reference(double cx, double cy, double r, double flat, double rot,
                        double t) {
  const double a = r * std::cos(t);
  const double b = r * flat * std::sin(t);
  return {cx + a * std::cos(rot) - b * std::sin(rot),
          cy + a * std::sin(rot) + b * std::cos(rot)};
}

// Crossing of the end tangents, solved with derivative vectors and Cramer's
// rule in the drawing's frame: P(sa) + u*P'(sa) = P(e) + v*P'(e).
Point tangent_reference(double cx, double cy, double r, double flat, double rot,
                        double sa, double da) {
  const double e = sa + da;
  const double c = std::cos(rot), s = std::sin(rot);
  auto turn = [&](double x, double y) { return Point{x * c - y * s, x * s + y * c}; };
  const Point p0 = turn(r * std::cos(sa), r * flat * std::sin(sa));
  const Point d0 = turn(-r * std::sin(sa), r * flat * std::cos(sa));
  const Point p1 = turn(r * std::cos(e), r * flat * std::sin(e));
  const Point d1 = turn(-r * std::sin(e), r * flat * std::cos(e));
  const double det = -d0.x * d1.y + d1.x * d0.y;
  const double rx = p1.x - p0.x, ry = p1.y - p0.y;
  const double u = (-rx * d1.y + d1.x * ry) / det;
  return {cx + p0.x + u * d0.x, cy + p0.y + u * d0.y};
}

// The snap thresholds and the 1e-10 tests assume 80-bit intermediates; a
// runtime that sets the x87 unit to 53-bit precision would break them quietly.
TEST(Geometry, LongDoubleKeepsSixtyFourBits) {
  volatile long double one = 1.0L;
  const long double tiny = 0x1p-60L;
  EXPECT_NE(one + tiny, one);
}

TEST(Geometry, RotatePoint) {
  struct Case { double px, py, cx, cy, ang; Point want; };
  const Case cases[] = {
      {1, 0, 0, 0, kPi / 2, {0, 1}},    // positive angle turns x towards y
      {1, 0, 0, 0, -kPi / 2, {0, -1}},  // negative angle turns the other way
      {3, 2, 1, 1, kPi, {-1, 0}},       // about an off-origin centre
      {3, 2, 1, 1, 0, {3, 2}},          // no turn leaves the point
      {5, 5, 5, 5, 1.234, {5, 5}},      // the centre stays put
      {2, 1, 1, 1, kPi / 4, {1 + std::sqrt(0.5), 1 + std::sqrt(0.5)}},  // 45 degrees
      {1, 0, 0, 0, 2.5 * kPi, {0, 1}},  // whole turns add nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << ',' << c.py << " about " << c.cx
                                    << ',' << c.cy << " by " << c.ang);
    double ox = kUntouched, oy = kUntouched;
    RotatePoint(ox, oy, c.px, c.py, c.cx, c.cy, c.ang);
    EXPECT_NEAR(ox, c.want.x, 1e-14);
    EXPECT_NEAR(oy, c.want.y, 1e-14);
    // The single-coordinate forms give the very same values.
    EXPECT_EQ(RotateX(c.px, c.py, c.cx, c.cy, c.ang), ox);
    EXPECT_EQ(RotateY(c.px, c.py, c.cx, c.cy, c.ang), oy);
  }
}

// At an angle of +0 or -0 the library's sin and cos are not asked (they are
// exactly +-0 and 1): the answers must still be the very same bits, signed
// zeros, infinities and NaNs included.
TEST(Geometry, ZeroAngleGivesTheLibrarysBits) {
  using ld = long double;
  auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case { double px, py, cx, cy; };
  const Case cases[] = {
      {3, 2, 1, 1},             // an ordinary point
      {-0.0, -0.0, 0, 0},       // signed zeros
      {-0.0, 5, -0.0, -0.0},    // a signed-zero centre
      {kInf, 1, 0, 0},          // 0 x inf is NaN in the formula
      {1, kNaN, 0, 0},          // a NaN spreads
      {1e300, -1e300, 1e-300, 0},
  };
  for (const double zero : {0.0, -0.0}) {
    volatile double v = zero;  // keeps the library calls below
    const ld s = std::sin(static_cast<ld>(v)), c = std::cos(static_cast<ld>(v));
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << k.px << ',' << k.py << " about " << k.cx << ','
                                      << k.cy << " by " << zero);
      const ld px = k.px, py = k.py, cx = k.cx, cy = k.cy;
      const auto want_x = static_cast<double>((c * (px - cx) + cx) - s * (py - cy));
      const auto want_y = static_cast<double>((s * (px - cx) + cy) + c * (py - cy));
      double ox = 0, oy = 0;
      RotatePoint(ox, oy, k.px, k.py, k.cx, k.cy, zero);
      EXPECT_EQ(bits(ox), bits(want_x));
      EXPECT_EQ(bits(oy), bits(want_y));
      EXPECT_EQ(bits(RotateX(k.px, k.py, k.cx, k.cy, zero)), bits(want_x));
      EXPECT_EQ(bits(RotateY(k.px, k.py, k.cx, k.cy, zero)), bits(want_y));
      // The same for the parameter angle of an ellipse point.
      const auto a = static_cast<double>(c * k.px);
      const auto b = static_cast<double>(s * (static_cast<ld>(k.px) * k.py));
      // Turned about the origin, whose +0 takes part in the sums.
      const ld la = a, lb = b, o = 0;
      const auto tx = static_cast<double>((c * (la - o) + o) - s * (lb - o));
      const auto ty = static_cast<double>((s * (la - o) + o) + c * (lb - o));
      const auto ex = static_cast<double>(static_cast<ld>(tx) + k.cx);
      const auto ey = static_cast<double>(static_cast<ld>(ty) + k.cy);
      EllipsePoint(ox, oy, k.cx, k.cy, k.px, k.py, zero, zero);
      EXPECT_EQ(bits(ox), bits(ex));
      EXPECT_EQ(bits(oy), bits(ey));
    }
  }
}

// Writing ox before computing y must not change y when the caller passes the
// same variables as point and output.
TEST(Geometry, RotatePointIntoItsOwnArguments) {
  double x = 3, y = 2;
  RotatePoint(x, y, x, y, 1, 1, kPi / 3);
  EXPECT_EQ(x, RotateX(3, 2, 1, 1, kPi / 3));
  EXPECT_EQ(y, RotateY(3, 2, 1, 1, kPi / 3));
}

TEST(Geometry, PointDistance) {
  struct Case { double x1, y1, x2, y2, want; };
  const Case cases[] = {
      {0, 0, 3, 4, 5},                  // the 3-4-5 triangle
      {3, 4, 0, 0, 5},                  // order of the points does not matter
      {-1, -1, 2, 3, 5},                // negative coordinates
      {7, 7, 7, 7, 0},                  // same point
      {0, 0, 3e200, 4e200, 5e200},      // squares beyond double range stay finite
      {0, 0, 3e-200, 4e-200, 5e-200},   // squares below double range keep their value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << ',' << c.y1 << " to " << c.x2 << ','
                                    << c.y2);
    EXPECT_DOUBLE_EQ(PointDistance(c.x1, c.y1, c.x2, c.y2), c.want);
  }
}

TEST(Geometry, EllipsePoint) {
  struct Case { double cx, cy, r, flat, rot, t; Point want; };
  const Case cases[] = {
      {0, 0, 2, 0.5, 0, kPi / 2, {0, 1}},         // end of the minor axis
      {0, 0, 2, 0.5, kPi / 2, kPi / 2, {-1, 0}},  // tilt turns the minor axis
      {0, 0, 2, 0.5, kPi / 2, 0, {0, 2}},         // tilt turns the major axis
      {10, 20, 2, 0.5, 0, kPi, {8, 20}},          // centre moves the point
      {0, 0, 2, 0.5, 0, -kPi / 2, {0, -1}},       // negative parameter angle
      {1, 1, 3, 1, kPi / 4, 0, {1 + 3 * std::sqrt(0.5), 1 + 3 * std::sqrt(0.5)}},  // circle
      {0, 0, 2, 0, 0, kPi / 2, {0, 0}},           // zero flatness collapses to the axis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rot " << c.rot << " t " << c.t);
    double ox = kUntouched, oy = kUntouched;
    EllipsePoint(ox, oy, c.cx, c.cy, c.r, c.flat, c.rot, c.t);
    EXPECT_NEAR(ox, c.want.x, 1e-14);
    EXPECT_NEAR(oy, c.want.y, 1e-14);
  }
}

// Parameter angle, not polar angle: a tilted flat ellipse checked against the
// textbook formula over a spread of angles.
TEST(Geometry, EllipsePointMatchesParametricFormula) {
  struct Case { double cx, cy, r, flat, rot; };
  const Case cases[] = {
      {0, 0, 1, 1, 0},            // unit circle
      {-40, 25, 7.5, 0.3, 0.6},   // flat and tilted
      {1e4, -2e4, 120, 2.5, -2},  // flatness above 1, large coordinates
  };
  for (const auto& c : cases) {
    for (double t = -7; t <= 7; t += 0.37) {
      SCOPED_TRACE(testing::Message() << "r " << c.r << " flat " << c.flat << " t " << t);
      double ox = 0, oy = 0;
      EllipsePoint(ox, oy, c.cx, c.cy, c.r, c.flat, c.rot, t);
      const Point want = ellipse_reference(c.cx, c.cy, c.r, c.flat, c.rot, t);
      EXPECT_NEAR(ox, want.x, 1e-11);
      EXPECT_NEAR(oy, want.y, 1e-11);
    }
  }
}

TEST(Geometry, EllipsePointDeg) {
  struct Case { double cx, cy, r, flat, rot, t; Point want; };
  const Case cases[] = {
      {10, 20, 2, 0.5, 90, 0, {10, 22}},     // tilt of 90 degrees
      {0, 0, 2, 0.5, 0, 90, {0, 1}},         // parameter 90 degrees
      {0, 0, 2, 0.5, 0, 450, {0, 1}},        // a whole turn more
      {0, 0, 2, 0.5, 180, 270, {0, 1}},      // half-turn tilt mirrors the bottom point
      {5, 5, 1, 1, 0, -45, {5 + std::sqrt(0.5), 5 - std::sqrt(0.5)}},  // negative degrees
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "rot " << c.rot << " t " << c.t);
    double ox = kUntouched, oy = kUntouched;
    EllipsePointDeg(ox, oy, c.cx, c.cy, c.r, c.flat, c.rot, c.t);
    EXPECT_NEAR(ox, c.want.x, 1e-14);
    EXPECT_NEAR(oy, c.want.y, 1e-14);
  }
}

// Arcs carry degrees and solids radians; both must name the same end point.
TEST(Geometry, EllipsePointDegAgreesWithRadians) {
  const double degrees[] = {-720, -359.5, -90, -1e-7, 0, 1, 30, 89.999, 135, 200,
                            271.25, 360, 1000};
  for (double rot : {0.0, 17.5, -135.0, 90.0}) {
    for (double t : degrees) {
      SCOPED_TRACE(testing::Message() << "rot " << rot << " t " << t);
      double dx = 0, dy = 0, rx = 0, ry = 0;
      EllipsePointDeg(dx, dy, 3, -4, 6, 0.4, rot, t);
      EllipsePoint(rx, ry, 3, -4, 6, 0.4, rot * kPi / 180, t * kPi / 180);
      EXPECT_NEAR(dx, rx, 1e-12);
      EXPECT_NEAR(dy, ry, 1e-12);
    }
  }
}

TEST(Geometry, TangentCornerExamples) {
  struct Case { double cx, cy, r, flat, rot, sa, da; Point want; };
  const Case cases[] = {
      {0, 0, 1, 1, 0, 0, kPi / 2, {1, 1}},        // quarter circle: start tangent vertical
      {5, 5, 1, 1, kPi / 2, 0, kPi / 2, {4, 6}},  // turned and moved after crossing
      {0, 0, 1, 1, 0, kPi / 2, kPi / 2, {-1, 1}},  // end tangent vertical
      {0, 0, 2, 0.5, 0, 0, kPi / 2, {2, 1}},      // ellipse corner is (r, r*flat)
      {0, 0, 2, 0.5, 0, kPi / 2, -kPi / 2, {2, 1}},  // negative sweep, same corner
      {0, 0, 1, 1, 0, 0, 3 * kPi / 2, {1, -1}},   // sweep over a half turn: far side
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sa " << c.sa << " da " << c.da << " rot " << c.rot);
    double ox = kUntouched, oy = kUntouched;
    TangentCorner(ox, oy, c.cx, c.cy, c.r, c.flat, c.rot, c.sa, c.da);
    EXPECT_NEAR(ox, c.want.x, 1e-12);
    EXPECT_NEAR(oy, c.want.y, 1e-12);
  }
}

// Tilted ellipses against an independent solve with derivative vectors.
TEST(Geometry, TangentCornerMatchesDerivativeSolve) {
  struct Case { double cx, cy, r, flat, rot, sa, da; };
  const Case cases[] = {
      {0, 0, 3, 0.4, 0.7, 0.3, 1.2},         // plain tilted arc
      {12.5, -8, 10, 0.25, -1.1, 2.0, 0.8},  // second quadrant start, negative tilt
      {0, 0, 4, 1.8, 2.4, -0.9, 2.1},        // flatness above 1
      {-300, 450, 50, 0.6, 0.35, 5.0, -1.4},  // negative sweep past 2*pi start
      {0, 0, 2, 0.5, 0.9, 0, 1.0},           // start tangent vertical before tilting
      {0, 0, 2, 0.5, -0.4, 0.5, kPi - 0.5},  // end tangent vertical before tilting
      {0, 0, 1, 0.7, 3.0, 0.2, 4.5},         // sweep over a half turn
      {1e3, 1e3, 0.01, 0.5, 0.2, 1.0, 0.6},  // tiny radius far from the origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flat " << c.flat << " rot " << c.rot << " sa "
                                    << c.sa << " da " << c.da);
    double ox = 0, oy = 0;
    TangentCorner(ox, oy, c.cx, c.cy, c.r, c.flat, c.rot, c.sa, c.da);
    const Point want = tangent_reference(c.cx, c.cy, c.r, c.flat, c.rot, c.sa, c.da);
    EXPECT_NEAR(ox, want.x, 1e-9);
    EXPECT_NEAR(oy, want.y, 1e-9);
  }
}

// Parallel end tangents have no crossing; the centre stands in for it.
TEST(Geometry, TangentCornerParallelGivesCentre) {
  struct Case { double sa, da, flat, rot; };
  const Case cases[] = {
      {0, kPi, 1, 0},              // half circle, vertical tangents
      {kPi / 2, kPi, 1, 0},        // half circle, horizontal tangents
      {0.4, kPi, 0.3, 1.1},        // half of a tilted ellipse
      {0.4, -kPi, 0.3, 1.1},       // the other half
      {0.4, 2 * kPi, 0.3, 1.1},    // full turn: both ends share one tangent
      {0.4, 0, 0.3, 1.1},          // no sweep
      {0.4, 1.0, 0, 0.5},          // zero flatness: both tangents along the axis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sa " << c.sa << " da " << c.da << " flat " << c.flat);
    double ox = kUntouched, oy = kUntouched;
    TangentCorner(ox, oy, 7, -3, 2, c.flat, c.rot, c.sa, c.da);
    EXPECT_EQ(ox, 7);
    EXPECT_EQ(oy, -3);
  }
}

TEST(Geometry, InnerFlatness) {
  struct Case { double cr, ri, he, want; };
  const Case cases[] = {
      {10, 8, 0.5, 0.375},  // inner semi-axes 8 and 3 from outer 10 and 5
      {10, 8, 1, 1},        // a circular ring stays circular
      {10, 0.001, 1, 1},    // ... however thin the hole
      {10, 10, 0.3, 0.3},   // zero width keeps the outer flatness
      {10, 8, 2, 2.25},     // flatness above 1: inner semi-axes 8 and 18
      {10, 5, 0.5, 0},      // width equals the short semi-axis: inner edge flat
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cr << '/' << c.ri << '/' << c.he);
    const double m = InnerFlatness(c.cr, c.ri, c.he);
    EXPECT_DOUBLE_EQ(m, c.want);
    // Both semi-axes shrink by the same width.
    EXPECT_NEAR(c.ri * m, c.cr * c.he - (c.cr - c.ri), 1e-12);
  }
}

// No hole: the division has no finite answer, and the caller has to guard.
TEST(Geometry, InnerFlatnessWithoutInnerRadiusIsNotFinite) {
  EXPECT_FALSE(std::isfinite(InnerFlatness(10, 0, 0.5)));
  EXPECT_FALSE(std::isfinite(InnerFlatness(10, 0, 1)));
}

struct CrossCase {
  double x1, y1, x2, y2, x3, y3, x4, y4;
  int want;
  Point at;  // kUntouched when nothing may be written
};

void check_cross(const CrossCase& c) {
  SCOPED_TRACE(testing::Message() << '(' << c.x1 << ',' << c.y1 << ")-(" << c.x2 << ','
                                  << c.y2 << ") x (" << c.x3 << ',' << c.y3 << ")-("
                                  << c.x4 << ',' << c.y4 << ')');
  double ox = kUntouched, oy = kUntouched;
  EXPECT_EQ(LineCross(ox, oy, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.want);
  if (c.at.x == kUntouched) {
    EXPECT_EQ(ox, kUntouched);
    EXPECT_EQ(oy, kUntouched);
  } else {
    EXPECT_NEAR(ox, c.at.x, 1e-14);
    EXPECT_NEAR(oy, c.at.y, 1e-14);
  }
}

constexpr Point kNone{kUntouched, kUntouched};

TEST(Geometry, LineCross) {
  const CrossCase cases[] = {
      {0, 0, 2, 2, 0, 2, 2, 0, 1, {1, 1}},        // diagonals of a square
      {0, 0, 1, 0, 5, -1, 5, 1, 2, {5, 0}},       // B vertical, crossing past A's end
      {5, -1, 5, 1, 0, 0, 1, 0, 2, {5, 0}},       // A vertical, crossing past B's end
      {1, -1, 1, 1, 0, 0, 2, 0, 1, {1, 0}},       // A vertical, inside both
      {0, 0, 0, 1, -1, 2, 1, 2, 2, {0, 2}},       // A vertical, crossing above its top
      {0, 0, 2, 0, 1, -1, 1, 1, 1, {1, 0}},       // B vertical, inside both
      {0, 0, 1, 1, 1, 1, 2, 0, 1, {1, 1}},        // touching at a shared end
      {0, 0, 1, 1, 2, 0, 3, 1, 0, kNone},         // parallel slanted lines
      {0, 0, 0, 1, 2, 0, 2, 1, 0, kNone},         // both vertical
      {0, 0, 1, 1, 2, 2, 3, 3, 0, kNone},         // collinear
      {0, 0, 0, 1, 1e-9, 0, 0, 1, 0, kNone},      // both vertical within the snap, not parallel
      {-3, 1, 5, 1, 2, -4, 2, 9, 1, {2, 1}},      // horizontal A, vertical B
      {0, 0, 4, 1, 0, 3, 4, 2, 2, {6, 1.5}},      // lines cross beyond both segments
      {0, 0, 1, 0, 1 + 0.5e-8, -1, 1 + 0.5e-8, 1, 1, {1 + 0.5e-8, 0}},  // within the margin
      {0, 0, 1, 0, 1 + 2e-8, -1, 1 + 2e-8, 1, 2, {1 + 2e-8, 0}},        // past the margin
      {0, 0, 1, 0, 0.5, -1, 0.5, -2e-8, 2, {0.5, 0}},  // B stops short of A by 2e-8
      {0, 0, 1, 0, 0.5, -1, 0.5, -0.5e-8, 1, {0.5, 0}},  // B stops within the margin
      {0, 0, 1, 0, -0.5e-8, -1, -0.5e-8, 1, 1, {-0.5e-8, 0}},  // before A's start, within
      {0, 0, 1, 0, -2e-8, -1, -2e-8, 1, 2, {-2e-8, 0}},        // before A's start, past
      {0, 0, 1, 0, 0.5, 0.5e-8, 0.5, 1, 1, {0.5, 0}},  // B starts above A, within
      {0, 0, 1, 0, 0.5, 2e-8, 0.5, 1, 2, {0.5, 0}},    // B starts above A, past
  };
  for (const auto& c : cases) check_cross(c);
}

// A nearly vertical line A from (x1, 0) to (x2, 1), crossed by the horizontal
// y = 0.5. When A counts as vertical the crossing takes A's first x exactly;
// otherwise it lies on A, half way.
TEST(Geometry, LineCrossSnapIsAsymmetric) {
  const CrossCase cases[] = {
      {0, 0, 0.3e-8, 1, -1, 0.5, 1, 0.5, 1, {0, 0.5}},     // x1 - x2 = -0.3e-8: vertical
      {0, 0, -0.3e-8, 1, -1, 0.5, 1, 0.5, 1, {0, 0.5}},    // x1 - x2 = 0.3e-8: vertical
      {0, 0, 1.2e-8, 1, -1, 0.5, 1, 0.5, 1, {0, 0.5}},     // x1 - x2 = -1.2e-8: still vertical
      {0, 0, -0.7e-8, 1, -1, 0.5, 1, 0.5, 1, {-0.35e-8, 0.5}},  // +0.7e-8: slanted
      {0, 0, 1.7e-8, 1, -1, 0.5, 1, 0.5, 1, {0.85e-8, 0.5}},    // -1.7e-8: slanted
      // The same segment drawn the other way: x1 - x2 = +1.2e-8 is not vertical.
      {1.2e-8, 0, 0, 1, -1, 0.5, 1, 0.5, 1, {0.6e-8, 0.5}},
      // Vertical within the snap: the first end point's x wins, not the second's.
      {0.3e-8, 0, 0, 1, -1, 0.5, 1, 0.5, 1, {0.3e-8, 0.5}},
      // Same for B: B's first x is taken when B counts as vertical.
      {-1, 0.5, 1, 0.5, 0, 0, 1.2e-8, 1, 1, {0, 0.5}},
      {-1, 0.5, 1, 0.5, 1.2e-8, 0, 0, 1, 1, {0.6e-8, 0.5}},  // B reversed: slanted
  };
  for (const auto& c : cases) check_cross(c);
}

// Slopes that differ by less than the snap count as parallel, with the same
// asymmetric band: sA - sB in (-1.5e-8, 0.5e-8).
TEST(Geometry, LineCrossParallelSnap) {
  struct Case { double db; int want; };  // line B has slope 1 + db
  const Case cases[] = {
      {0.3e-8, 0},   // sA - sB = -0.3e-8: parallel
      {-0.3e-8, 0},  // sA - sB = +0.3e-8: parallel
      {1.2e-8, 0},   // sA - sB = -1.2e-8: still parallel
      {-0.7e-8, 2},  // sA - sB = +0.7e-8: crossing far away
      {1.7e-8, 2},   // sA - sB = -1.7e-8: crossing far away
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.db);
    double ox = kUntouched, oy = kUntouched;
    // A: y = x; B: y = (1 + db) x + 5 through (0, 5) and (1, 6 + db).
    const int got = LineCross(ox, oy, 0, 0, 1, 1, 0, 5, 1, 6 + c.db);
    EXPECT_EQ(got, c.want);
    if (got == 0) {
      EXPECT_EQ(ox, kUntouched);
    } else {
      EXPECT_NEAR(ox, -5 / c.db, 1e-6 * std::abs(5 / c.db));
      EXPECT_NEAR(oy, ox, 1e-7 * std::abs(ox));
    }
  }
}

// General crossings against Cramer's rule on the two line equations.
TEST(Geometry, LineCrossMatchesLinearSolve) {
  struct Case { double x1, y1, x2, y2, x3, y3, x4, y4; int want; };
  const Case cases[] = {
      {-3, -1, 4, 2.5, -1, 5, 2, -6, 1},        // both slanted, inside both
      {100, 200, 140, 180, 90, 150, 100, 177.5, 2},  // crossing outside segment B
      {1e4, 1e4, 1e4 + 3, 1e4 - 7, 1e4 - 1, 1e4 - 2, 1e4 + 6, 1e4 + 1, 1},  // far from origin
      {0, 0, 1, 50, 0, 1, 1, 0, 1},             // steep A
      {-2, -2, 2, 2.0001, -2, 2, 2, -2, 1},     // nearly diagonal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << ',' << c.y1 << " .. " << c.x4 << ',' << c.y4);
    // a1 x + b1 y = e1 for each line.
    const double a1 = c.y2 - c.y1, b1 = c.x1 - c.x2, e1 = a1 * c.x1 + b1 * c.y1;
    const double a2 = c.y4 - c.y3, b2 = c.x3 - c.x4, e2 = a2 * c.x3 + b2 * c.y3;
    const double det = a1 * b2 - a2 * b1;
    const Point want{(e1 * b2 - e2 * b1) / det, (a1 * e2 - a2 * e1) / det};
    double ox = 0, oy = 0;
    EXPECT_EQ(LineCross(ox, oy, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.want);
    EXPECT_NEAR(ox, want.x, 1e-9 * (1 + std::abs(want.x)));
    EXPECT_NEAR(oy, want.y, 1e-9 * (1 + std::abs(want.y)));
  }
}

// Values that are not numbers never crash and never pass the segment test.
TEST(Geometry, LineCrossNotANumber) {
  struct Case { double x1, y1, x3, x4; };
  const Case cases[] = {
      {kNaN, 0, 2, 3},  // A's x unknown, B slanted
      {kNaN, 0, 2, 2},  // A's x unknown, B vertical
      {0, kNaN, 2, 3},  // A's y unknown
      {0, kNaN, 2, 2},  // A's y unknown, B vertical
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << ',' << c.y1 << ' ' << c.x3 << ',' << c.x4);
    double ox = 0, oy = 0;
    EXPECT_EQ(LineCross(ox, oy, c.x1, c.y1, 1, 1, c.x3, 0, c.x4, 1), 2);
    EXPECT_TRUE(std::isnan(ox) || std::isnan(oy));
  }
  // Both slopes overflow to infinity: inf - inf is no number, so no crossing.
  double ox = 0, oy = 0;
  EXPECT_EQ(LineCross(ox, oy, 0, -1e308, 1, 1e308, 5, -1e308, 6, 1e308), 2);
}

}  // namespace
}  // namespace tx58
