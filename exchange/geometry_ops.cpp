// Lengths, bounds and whole-selection transforms over the held records.
#include "exchange/geometry_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <type_traits>

#include "exchange/entity_kinds.h"
#include "geometry/geometry.h"

namespace tx58 {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 5> kNode = {0.0, 0.5384693101056831, -0.5384693101056831,
                                         0.9061798459386640, -0.9061798459386640};
constexpr std::array<double, 5> kWeight = {0.5688888888888889, 0.4786286704993665,
                                           0.4786286704993665, 0.2369268850561891,
                                           0.2369268850561891};
// Panels over a whole turn: the error on an ellipse of flatness 0.01 stays
// below 1e-12 of its perimeter.
constexpr int kPanelsPerTurn = 256;

// Points of the ellipse (centre, r, flat, tilt rot) at parameter angles in
// [t0, t0 + sweep] where x or y is extreme, and both ends; angles in radians.
template <class F>
void arc_extremes(double cx, double cy, double r, double flat, double rot, double t0,
                  double sweep, F&& f) {
  const double c = std::cos(rot), s = std::sin(rot);
  const auto at = [&](double t) {
    double x = 0, y = 0;
    EllipsePoint(x, y, cx, cy, r, flat, rot, t);
    f(x, y);
  };
  at(t0);
  at(t0 + sweep);
  // x'(t) = 0 and y'(t) = 0 of the tilted ellipse, each twice a turn.
  const double tx = std::atan2(-flat * s, c), ty = std::atan2(flat * c, s);
  const double two_pi = 2 * std::numbers::pi;
  for (double base : {tx, tx + std::numbers::pi, ty, ty + std::numbers::pi}) {
    double t = std::fmod(base - t0, two_pi);
    if (t < 0) t += two_pi;
    if (t <= sweep) at(t0 + t);
  }
}

bool finite_point(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// A sweep in radians for the arc-shaped solids: da as given, a whole turn at most.
double solid_sweep(double da) { return std::min(std::fabs(da), 2 * std::numbers::pi); }

// The outer edge, the inner edge of a ring (constant_width: the same width
// along both axes) and the centre.
template <class S>
void solid_arc_bounds(Bounds& b, const S& r, bool constant_width) {
  // A negative sweep runs clockwise: the same curve from the other end.
  const double t0 = r.da < 0 ? r.sa + r.da : r.sa;
  const auto add = [&](double x, double y) { b.add(x, y); };
  arc_extremes(r.cx, r.cy, r.cr, r.he, r.ka, t0, solid_sweep(r.da), add);
  if constexpr (requires { r.ri; }) {
    if (r.ri != 0) {
      const double flat = constant_width ? InnerFlatness(r.cr, r.ri, r.he) : r.he;
      arc_extremes(r.cx, r.cy, r.ri, flat, r.ka, t0, solid_sweep(r.da), add);
    }
  }
  b.add(r.cx, r.cy);
}

void turn(double& x, double& y, double cx, double cy, double rad) {
  RotatePoint(x, y, x, y, cx, cy, rad);
}

// Turns a direction vector (no centre).
void turn_vector(double& x, double& y, double rad) { RotatePoint(x, y, x, y, 0, 0, rad); }

}  // namespace

double line_length(const TJwwEntLine& l) { return PointDistance(l.x1, l.y1, l.x2, l.y2); }

double arc_sweep(const TJwwEntArc& a) {
  double d = std::fmod(a.ea - a.sa, 360.0);
  if (d <= 0) d += 360.0;
  return d;
}

double arc_length(const TJwwEntArc& a) {
  const double sweep = arc_sweep(a) * kDeg;
  const double r = std::fabs(a.cr), b = std::fabs(a.cr * a.he);
  if (!std::isfinite(sweep) || !std::isfinite(r) || !std::isfinite(b)) return std::nan("");
  if (r == b) return r * sweep;
  // |P'(t)| = sqrt((r sin t)^2 + (b cos t)^2), integrated panel by panel.
  const double t0 = a.sa * kDeg;
  const int panels = std::max(1, static_cast<int>(std::ceil(kPanelsPerTurn * sweep /
                                                            (2 * std::numbers::pi))));
  const double h = sweep / panels;
  long double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double mid = t0 + (p + 0.5) * h;
    for (std::size_t k = 0; k < kNode.size(); ++k) {
      const double t = mid + kNode[k] * h / 2;
      sum += kWeight[k] * std::hypot(r * std::sin(t), b * std::cos(t));
    }
  }
  return static_cast<double>(sum * h / 2);
}

void Bounds::add(double x, double y) {
  if (!finite_point(x, y)) return;
  if (empty) {
    x1 = x2 = x;
    y1 = y2 = y;
    empty = false;
    return;
  }
  x1 = std::min(x1, x);
  y1 = std::min(y1, y);
  x2 = std::max(x2, x);
  y2 = std::max(y2, y);
}

Bounds selection_bounds(const TJGdata& d) {
  Bounds b;
  for_each_entity(d, [&](std::size_t, auto kind, const auto& r) {
    using K = decltype(kind);
    const auto add = [&](double x, double y) { b.add(x, y); };
    if constexpr (std::is_same_v<K, CircleKind>) {
      arc_extremes(r.cx, r.cy, r.cr, 1.0, 0.0, 0.0, 2 * std::numbers::pi, add);
    } else if constexpr (std::is_same_v<K, ArcKind>) {
      arc_extremes(r.cx, r.cy, r.cr, r.he, r.ka * kDeg, r.sa * kDeg, arc_sweep(r) * kDeg, add);
    } else if constexpr (std::is_same_v<K, SldCKind> || std::is_same_v<K, SldEKind> ||
                         std::is_same_v<K, SldOKind> || std::is_same_v<K, SldGKind>) {
      solid_arc_bounds(b, r, std::is_same_v<K, SldGKind>);
    } else {
      for_each_position(r, add);
    }
  });
  return b;
}

void move_all(TJGdata& d, double dx, double dy) {
  for_each_kind([&](auto kind) {
    auto& records = kind.records(d);
    for (std::size_t i = 0; i < kind.held(d); ++i) {
      for_each_position(records[i], [&](double& x, double& y) {
        x += dx;
        y += dy;
      });
    }
  });
}

void rotate_all(TJGdata& d, double cx, double cy, double deg) {
  const double rad = deg * kDeg;
  for_each_kind([&](auto kind) {
    using K = decltype(kind);
    auto& records = kind.records(d);
    for (std::size_t i = 0; i < kind.held(d); ++i) {
      auto& r = records[i];
      for_each_position(r, [&](double& x, double& y) { turn(x, y, cx, cy, rad); });
      if constexpr (std::is_same_v<K, ArcKind>) {
        r.ka += deg;
      } else if constexpr (std::is_same_v<K, TextKind>) {
        turn_vector(r.x2, r.y2, rad);
      } else if constexpr (std::is_same_v<K, DimKind>) {
        turn_vector(r.txt.x2, r.txt.y2, rad);
      } else if constexpr (requires { r.ka; }) {
        r.ka += rad;  // arc-shaped solids keep radians
      }
    }
  });
}

bool scale_all(TJGdata& d, double cx, double cy, double f) {
  if (!std::isfinite(f) || !(f > 0)) return false;
  for_each_kind([&](auto kind) {
    auto& records = kind.records(d);
    for (std::size_t i = 0; i < kind.held(d); ++i) {
      auto& r = records[i];
      for_each_position(r, [&](double& x, double& y) {
        x = cx + (x - cx) * f;
        y = cy + (y - cy) * f;
      });
      if constexpr (requires { r.cr; }) r.cr *= f;
      if constexpr (requires { r.ri; }) r.ri *= f;
    }
  });
  return true;
}

}  // namespace tx58
