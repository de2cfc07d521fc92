// Lengths, bounds and whole-selection transforms over the held records.
#include "exchange/geometry_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <type_traits>

#include "exchange/entity_kinds.h"
#include "geometry/geometry.h"
#include "text/strings.h"

namespace tx58 {

namespace {

using ld = long double;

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

// The reflection in one line. A line along an axis or at 45 degrees to one
// reflects by plain double sums (x = c: 2c - x) and has an exact 2θ; any
// other reflects by its unit direction in long double, and its 2θ comes from
// atan2l, which Linux and Windows may round differently in the last digit.
class Mirror {
 public:
  // Nothing when a number is not finite or the points lie within kTolerance.
  static std::optional<Mirror> through(double x1, double y1, double x2, double y2) {
    if (!finite_point(x1, y1) || !finite_point(x2, y2)) return std::nullopt;
    const ld dx = static_cast<ld>(x2) - x1, dy = static_cast<ld>(y2) - y1;
    const ld length = std::sqrt(dx * dx + dy * dy);
    if (length <= kTolerance) return std::nullopt;
    Mirror m;
    m.ax_ = x1;
    m.ay_ = y1;
    if (dx == 0) {
      m.line_ = Line::vertical;
      m.twice_deg_ = 180;
      m.twice_rad_ = std::numbers::pi;
    } else if (dy == 0) {
      m.line_ = Line::horizontal;
    } else if (dx == dy) {
      m.line_ = Line::rising;
      m.twice_deg_ = 90;
      m.twice_rad_ = std::numbers::pi / 2;
    } else if (dx == -dy) {
      m.line_ = Line::falling;
      m.twice_deg_ = -90;
      m.twice_rad_ = -std::numbers::pi / 2;
    } else {
      m.line_ = Line::other;
      const ld ux = dx / length, uy = dy / length;
      m.cos2_ = ux * ux - uy * uy;
      m.sin2_ = 2 * ux * uy;
      m.twice_rad_ = 2 * std::atan2(dy, dx);
      m.twice_deg_ = m.twice_rad_ * 180 / std::numbers::pi_v<ld>;
    }
    return m;
  }

  void point(double& x, double& y) const {
    const ld px = static_cast<ld>(x) - ax_, py = static_cast<ld>(y) - ay_;
    switch (line_) {
      case Line::vertical:
        x = 2 * ax_ - x;
        return;
      case Line::horizontal:
        y = 2 * ay_ - y;
        return;
      case Line::rising:
        x = static_cast<double>(ax_ + py);
        y = static_cast<double>(ay_ + px);
        return;
      case Line::falling:
        x = static_cast<double>(ax_ - py);
        y = static_cast<double>(ay_ - px);
        return;
      case Line::other:
        x = static_cast<double>(ax_ + (cos2_ * px + sin2_ * py));
        y = static_cast<double>(ay_ + (sin2_ * px - cos2_ * py));
        return;
    }
  }

  // A direction: the same reflection through the origin.
  void vector(ld& x, ld& y) const {
    const ld vx = x, vy = y;
    switch (line_) {
      case Line::vertical: x = 0 - vx; return;
      case Line::horizontal: y = 0 - vy; return;
      case Line::rising: x = vy, y = vx; return;
      case Line::falling: x = 0 - vy, y = 0 - vx; return;
      case Line::other:
        x = cos2_ * vx + sin2_ * vy;
        y = sin2_ * vx - cos2_ * vy;
        return;
    }
  }

  // The tilt 2θ - ka, in degrees and in radians; exact sums for the exact lines.
  double tilt_deg(double ka) const { return twice_minus(twice_deg_, ka); }
  double tilt_rad(double ka) const { return twice_minus(twice_rad_, ka); }

 private:
  enum class Line { vertical, horizontal, rising, falling, other };

  double twice_minus(ld twice, double ka) const {
    if (line_ == Line::other) return static_cast<double>(twice - ka);
    return static_cast<double>(twice) - ka;  // a double sum: 180 - ka is exactly that
  }

  Line line_ = Line::horizontal;
  double ax_ = 0, ay_ = 0;  // a point of the line
  ld cos2_ = 1, sin2_ = 0;  // cos 2θ, sin 2θ of any other line
  ld twice_deg_ = 0, twice_rad_ = 0;
};

// An arc's angle folded into [0, 360) only when outside: a value in range, or
// one that folds by an exact sum, stays exact. -0 becomes 0.
double fold_deg(double a) {
  if (!std::isfinite(a) || (a >= 0 && a < 360)) return a + 0.0;
  double r = std::fmod(a, 360.0);  // exact
  if (r < 0) r += 360;
  return r >= 360 ? 0.0 : r + 0.0;  // -1e-20 + 360 rounds to 360
}

// A text's unit direction, (1, 0) for none.
void text_direction(const TJwwEntText& t, ld& ux, ld& uy) {
  const ld x = t.x2, y = t.y2;
  const ld length = std::sqrt(x * x + y * y);
  if (length == 0) {
    ux = 1, uy = 0;
    return;
  }
  ux = x / length;
  uy = y / length;
}

TextBox scaled_text_box(const TJwwEntText& t, double scale);

// Drawing units per sheet millimetre for a text on layer group lgrp: its
// scale, or 1 when the coordinates are sheet millimetres ("bz") or the scale
// is none a box can take.
double text_scale(const TJGdata& d, int lgrp) {
  if (d.Zusun || lgrp < 0 || lgrp > 15) return 1;
  const double s = d.LGrpScale[static_cast<std::size_t>(lgrp)];
  return std::isfinite(s) && s > 0 ? s : 1;
}

// Places the text, reading forwards, in the mirror image of its box: from the
// image of its top-left corner along the mirrored direction, or, when that
// would read backwards, from the image of its base line's end the other way.
void mirror_text(TJwwEntText& t, const Mirror& m, double scale) {
  const TextBox box = scaled_text_box(t, scale);
  ld ux = 0, uy = 0;
  text_direction(t, ux, uy);
  ld mx = ux, my = uy;
  m.vector(mx, my);
  const bool forwards = ux * mx + uy * my >= 0;
  const int from = forwards ? 3 : 1;
  double x = box.x[from], y = box.y[from];
  m.point(x, y);
  ld vx = t.x2, vy = t.y2;  // the vector itself keeps its length
  m.vector(vx, vy);
  if (!forwards) vx = 0 - vx, vy = 0 - vy;
  t.x1 = x;
  t.y1 = y;
  t.x2 = static_cast<double>(vx) + 0.0;
  t.y2 = static_cast<double>(vy) + 0.0;
}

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

bool mirror_all(TJGdata& d, double x1, double y1, double x2, double y2) {
  const std::optional<Mirror> m = Mirror::through(x1, y1, x2, y2);
  if (!m) return false;
  const auto reflect = [&](double& x, double& y) { m->point(x, y); };
  for_each_kind([&](auto kind) {
    using K = decltype(kind);
    auto& records = kind.records(d);
    for (std::size_t i = 0; i < kind.held(d); ++i) {
      auto& r = records[i];
      if constexpr (std::is_same_v<K, TextKind>) {
        mirror_text(r, *m, text_scale(d, r.att.LGrp));
      } else if constexpr (std::is_same_v<K, DimKind>) {
        for_each_position(r.lin, reflect);
        mirror_text(r.txt, *m, text_scale(d, r.att.LGrp));  // the layer group it is written on
      } else {
        for_each_position(r, reflect);
        if constexpr (std::is_same_v<K, ArcKind>) {
          // Parameter t becomes -t: the arc runs from the image of its end.
          const double sa = r.sa;
          r.sa = fold_deg(0 - r.ea);
          r.ea = fold_deg(0 - sa);
          r.ka = fold_deg(m->tilt_deg(r.ka));
        } else if constexpr (requires { r.ka; }) {
          // The end angle summed as the run sums it, so the new start is its image.
          const double end = static_cast<double>(static_cast<ld>(r.sa) + r.da);
          r.sa = 0 - end;
          r.ka = m->tilt_rad(r.ka) + 0.0;
        }
      }
    }
  });
  return true;
}

TextBox text_box(const TJwwEntText& t) { return scaled_text_box(t, 1); }

TextBox text_box(const TJGdata& d, const TJwwEntText& t) {
  return scaled_text_box(t, text_scale(d, t.att.LGrp));
}

namespace {

TextBox scaled_text_box(const TJwwEntText& t, double scale) {
  TextBox b;
  std::size_t half = 0, full = 0;
  const std::u16string& s = t.st;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) continue;  // C0, DEL and C1 controls
    if (IsHankaku(c)) {
      ++half;  // one byte in code page 932
      continue;
    }
    if (SurrogateKind(c) == 1 && i + 1 < s.size() && SurrogateKind(s[i + 1]) == 2) ++i;
    ++full;
  }
  const std::size_t n = half + full;
  const ld mw = t.mw;
  b.length = n == 0 ? 0.0
                    : static_cast<double>((static_cast<ld>(full) * mw + static_cast<ld>(half) * (mw / 2) +
                                           static_cast<ld>(n - 1) * t.md) *
                                          scale);
  b.height = static_cast<double>(static_cast<ld>(t.mh) * scale);
  ld ux = 0, uy = 0;
  text_direction(t, ux, uy);
  const ld x = t.x1, y = t.y1, l = b.length, h = b.height;
  const ld ex = x + l * ux, ey = y + l * uy;  // end of the base line
  const ld nx = -h * uy, ny = h * ux;         // up, to the left of the direction
  const ld xs[4] = {x, ex, ex + nx, x + nx}, ys[4] = {y, ey, ey + ny, y + ny};
  for (int k = 0; k < 4; ++k) {
    b.x[k] = static_cast<double>(xs[k]);
    b.y[k] = static_cast<double>(ys[k]);
  }
  return b;
}

}  // namespace

}  // namespace tx58
