/*
 * Turns points, places points on tilted ellipses, and finds where lines and ellipse tangents
 * cross. Ellipse work is done about the origin without tilt; the result is then turned by the tilt
 * and shifted to the centre. TangentCorner turns its question into a crossing of two lines for
 * LineCross. Sums run in long double but are rounded to double at set steps, so moving a cast can
 * change the last bits.
 */
#include "geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/trig.h"

namespace tx58 {

namespace {

using ld = long double;

// The 80-bit values nearest to pi and pi/2.
constexpr ld kPi = std::numbers::pi_v<ld>;
constexpr ld kHalfPi = kPi / 2;
constexpr ld kTangentLength = 10.0L;
constexpr ld kSnapUnit = 1e-8L;

// v rounded to the 1e-8 grid by truncating v/1e-8 + 0.5 toward zero, so the
// zero band is -1.5e-8 < v < 0.5e-8. A NaN stays NaN and so is never zero.
double snap(ld v) {
  // 0.7e-8 gives trunc(1.2) = 1 and so 1e-8; -1.2e-8 gives trunc(-0.7) = 0.
  return static_cast<double>(std::trunc(v / kSnapUnit + 0.5L) * kSnapUnit);
}

// (px, py) turned about (cx, cy) by the angle whose sin and cos are s and c.
ld rotated_x(ld px, ld py, ld cx, ld cy, ld s, ld c) { return (c * (px - cx) + cx) - s * (py - cy); }
ld rotated_y(ld px, ld py, ld cx, ld cy, ld s, ld c) { return (s * (px - cx) + cy) + c * (py - cy); }

// True when v lies outside [min(a, b), max(a, b)] by more than 1e-8.
bool outside(double v, double a, double b) {
  // A NaN v fails both comparisons and would pass as inside, so LineCross tests for NaN first.
  return v < std::min(a, b) - kSnapUnit || v > std::max(a, b) + kSnapUnit;
}

}  // namespace

double RotateX(double px, double py, double cx, double cy, double ang) {
  ld s = 0, c = 0;
  ext_sin_cos(ang, s, c);
  return static_cast<double>(rotated_x(px, py, cx, cy, s, c));
}

double RotateY(double px, double py, double cx, double cy, double ang) {
  ld s = 0, c = 0;
  ext_sin_cos(ang, s, c);
  return static_cast<double>(rotated_y(px, py, cx, cy, s, c));
}

void RotatePoint(double& ox, double& oy, double px, double py, double cx,
                 double cy, double ang) {
  ld s = 0, c = 0;
  ext_sin_cos(ang, s, c);
  // Both from the by-value arguments, so ox may alias the caller's px.
  const double x = static_cast<double>(rotated_x(px, py, cx, cy, s, c));
  const double y = static_cast<double>(rotated_y(px, py, cx, cy, s, c));
  ox = x;
  oy = y;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  // Widened before subtracting, so that the difference is not rounded to double; the square of
  // 1e200 also stays finite in the 80-bit type.
  const ld dx = static_cast<ld>(x2) - x1;
  const ld dy = static_cast<ld>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

// t is the parameter, not the direction seen from the centre: with r = 10, flat = 0.5, rot = 0 and
// t = pi/4 the offset is about (7.07, 3.54), which lies at some 26.6 degrees.
void EllipsePoint(double& ox, double& oy, double cx, double cy, double r,
                  double flat, double rot, double t) {
  ld s = 0, c = 0;
  ext_sin_cos(t, s, c);
  const double a = static_cast<double>(c * r);
  const double b = static_cast<double>(s * (static_cast<ld>(r) * flat));
  RotatePoint(ox, oy, a, b, 0, 0, rot);
  ox = static_cast<double>(static_cast<ld>(ox) + cx);
  oy = static_cast<double>(static_cast<ld>(oy) + cy);
}

void EllipsePointDeg(double& ox, double& oy, double cx, double cy, double r,
                     double flat, double rot, double t) {
  const double rot_rad = static_cast<double>(static_cast<ld>(rot) / 180.0L * kPi);
  const double t_rad = static_cast<double>(static_cast<ld>(t) / 180.0L * kPi);
  EllipsePoint(ox, oy, cx, cy, r, flat, rot_rad, t_rad);
}

// With r = 5, flat = 1, rot = 0, sa = 0 and da = pi/2 the ends are (5, 0) and (0, 5), their
// tangents x = 5 and y = 5, and the corner (5, 5) from the centre.
void TangentCorner(double& ox, double& oy, double cx, double cy, double r,
                   double flat, double rot, double sa, double da) {
  const ld ls = sa;
  const ld e = ls + da;  // kept in extended precision, never stored
  const ld rf = static_cast<ld>(r) * flat;
  const ld tf = kTangentLength * flat;

  ld s1 = 0, c1 = 0, s2 = 0, c2 = 0;
  ext_sin_cos(ls, s1, c1);
  ext_sin_cos(e, s2, c2);
  const double x1 = static_cast<double>(c1 * r);
  const double y1 = static_cast<double>(s1 * rf);
  const double x2 = static_cast<double>(c2 * r);
  const double y2 = static_cast<double>(s2 * rf);

  // A second point on each end tangent: the ellipse's derivative direction.
  ld s1t = 0, c1t = 0, s2t = 0, c2t = 0;
  // The second end is stepped backwards, by -pi/2; its tangent is the same line either way.
  ext_sin_cos(kHalfPi + ls, s1t, c1t);
  ext_sin_cos(e - kHalfPi, s2t, c2t);
  const double x1t = static_cast<double>(c1t * kTangentLength + x1);
  const double y1t = static_cast<double>(s1t * tf + y1);
  const double x2t = static_cast<double>(c2t * kTangentLength + x2);
  const double y2t = static_cast<double>(s2t * tf + y2);

  double px = 0;
  double py = 0;
  // Results 1 and 2 are both taken: the pieces only give directions, so the crossing may lie
  // beyond them.
  if (LineCross(px, py, x1, y1, x1t, y1t, x2, y2, x2t, y2t) == 0) {
    px = 0;  // parallel tangents: the centre
    py = 0;
  }
  const double f = RotateX(px, py, 0, 0, rot);
  const double g = RotateY(px, py, 0, 0, rot);
  ox = static_cast<double>(static_cast<ld>(cx) + f);
  oy = static_cast<double>(static_cast<ld>(cy) + g);
}

// The inner minor semi-axis, cr*he - (cr - ri), divided by ri. With cr = 10, ri = 8, he = 0.5: -5
// / 8 + 1 = 0.375, a semi-axis of 3 inside 5. A width above cr*he gives a negative result when ri
// is positive.
double InnerFlatness(double cr, double ri, double he) {
  const ld c = cr;
  return static_cast<double>((c * he - c) / ri + 1.0L);
}

int LineCross(double& ox, double& oy, double x1, double y1, double x2,
              double y2, double x3, double y3, double x4, double y4) {
  // The snapped differences only choose the case; slopes use the unsnapped ones. A non-zero
  // snapped value also means that the slope's divisor is not zero.
  const double d_a = snap(static_cast<ld>(x1) - x2);
  const double d_b = snap(static_cast<ld>(x3) - x4);
  double x = 0;
  double y = 0;
  if (d_a == 0 && d_b == 0) return 0;  // both vertical
  if (d_a == 0) {
    const double s_b = static_cast<double>((static_cast<ld>(y4) - y3) / (static_cast<ld>(x4) - x3));
    x = x1;
    y = static_cast<double>((static_cast<ld>(x1) - x3) * s_b + y3);
  } else if (d_b == 0) {
    const double s_a = static_cast<double>((static_cast<ld>(y2) - y1) / (static_cast<ld>(x2) - x1));
    x = x3;
    y = static_cast<double>((static_cast<ld>(x3) - x1) * s_a + y1);
  } else {
    // (0,0)-(4,4) and (0,4)-(4,0) give slopes 1 and -1 and intercepts 0 and 4, so x = 4 / 2 = 2
    // and y = 2.
    const double s_a = static_cast<double>((static_cast<ld>(y2) - y1) / (static_cast<ld>(x2) - x1));
    const double b_a = static_cast<double>(-static_cast<ld>(s_a) * x1 + y1);
    const double s_b = static_cast<double>((static_cast<ld>(y4) - y3) / (static_cast<ld>(x4) - x3));
    const double b_b = static_cast<double>(-static_cast<ld>(s_b) * x3 + y3);
    if (snap(static_cast<ld>(s_a) - s_b) == 0) return 0;  // parallel
    x = static_cast<double>((static_cast<ld>(b_b) - b_a) / (static_cast<ld>(s_a) - s_b));
    y = static_cast<double>(static_cast<ld>(s_a) * x + b_a);
  }
  // Set for result 2 as well; TangentCorner relies on that.
  ox = x;
  oy = y;
  if (std::isnan(x) || std::isnan(y)) return 2;
  if (outside(x, x1, x2) || outside(y, y1, y2) || outside(x, x3, x4) ||
      outside(y, y3, y4)) {
    return 2;
  }
  return 1;
}

}  // namespace tx58
