#include "app/preview_shapes.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "exchange/entity_kinds.h"
#include "geometry/geometry.h"

namespace tx58::preview {

namespace {

constexpr double kPi = std::numbers::pi;

bool finite(double v) { return std::isfinite(v); }

// Host line colours 1..9 on white paper; other codes grey.
std::uint32_t solid_rgb(const TJwwEntAttr& att, int color) {
  // Colour 10 carries its own RGB value (red + green * 256 + blue * 65536).
  if (att.Col == 10) {
    const auto v = static_cast<std::uint32_t>(color);
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  }
  constexpr std::array<std::uint32_t, 10> kLineColours = {
      0x808080, 0x00A0A0, 0x202020, 0x00A000, 0xC09000, 0xC000C0,
      0x0000E0, 0x008080, 0xE00000, 0x808080};
  return att.Col >= 1 && att.Col <= 9 ? kLineColours[static_cast<std::size_t>(att.Col)] : 0x808080;
}

// Where the parameter t of an elliptic arc from t0 to t1 (at most a half
// turn) lies on it.
bool on_arc(double t, double t0, double t1) {
  const double lo = std::min(t0, t1), span = std::fabs(t1 - t0);
  double k = std::fmod(t - lo, 2 * kPi);
  if (k < 0) k += 2 * kPi;
  return k <= span;
}

// The extent of what is drawn onto it: corners, arc ends and arc extremes,
// and a text's box.
// Browsers hold coordinates in single precision (up to about 3.4e38): a shape
// beyond this, with room for the view's margins, is left out of the view.
constexpr double kDrawable = 1e37;
bool drawable(double x, double y) { return std::fabs(x) <= kDrawable && std::fabs(y) <= kDrawable; }

class BoxSink final : public ShapeSink {
 public:
  void move(double x, double y) override { add(x, y); }
  void line(double x, double y) override { add(x, y); }
  void arc(const Ellipse& e, double t0, double t1, double x, double y) override {
    add(x, y);
    // Where x and where y of the ellipse turn back.
    const double a = e.r, b = e.r * e.flat, s = std::sin(e.rot), c = std::cos(e.rot);
    const double tx = std::atan2(-b * s, a * c), ty = std::atan2(b * c, a * s);
    for (const double t : {tx, tx + kPi, ty, ty + kPi}) {
      if (!on_arc(t, t0, t1)) continue;
      double px = 0, py = 0;
      e.at(t, px, py);
      add(px, py);
    }
  }
  void close() override {}
  void dot(double x, double y) override { add(x, y); }
  void text(const TJwwEntText& t, double size) override {
    // Anchor at the bottom left; the run of characters along the direction.
    double ux = t.x2, uy = t.y2;
    const double n = std::hypot(ux, uy);
    if (n > 0 && finite(n)) {
      ux /= n, uy /= n;
    } else {
      ux = 1, uy = 0;
    }
    const double len = static_cast<double>(t.st.size()) * (std::fabs(t.mw) + std::fabs(t.md));
    const double ex = ux * len, ey = uy * len, hx = -uy * size, hy = ux * size;
    add(t.x1, t.y1);
    add(t.x1 + ex, t.y1 + ey);
    add(t.x1 + hx, t.y1 + hy);
    add(t.x1 + ex + hx, t.y1 + ey + hy);
  }
  void colour(std::uint32_t) override {}

  Extent box;
  bool far = false;  // a point beyond what can be drawn

 private:
  void add(double x, double y) {
    if (!finite(x) || !finite(y)) {
      ok = false;
      return;
    }
    far = far || !drawable(x, y);
    if (!box.any) {
      box.x0 = box.x1 = x, box.y0 = box.y1 = y, box.any = true;
      return;
    }
    box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
    box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
  }
};

// Both halves of an arc from t0 to t1 (radians, |t1 - t0| at most a full
// turn), from the current point to (x1, y1).
void arc_to(ShapeSink& s, const Ellipse& e, double t0, double t1, double x1, double y1) {
  const double tm = t0 + (t1 - t0) / 2;
  double xm = 0, ym = 0;
  e.at(tm, xm, ym);
  s.arc(e, t0, tm, xm, ym);
  s.arc(e, tm, t1, x1, y1);
}

void full_ellipse(ShapeSink& s, const Ellipse& e, double t0) {
  double x = 0, y = 0;
  e.at(t0, x, y);
  s.move(x, y);
  arc_to(s, e, t0, t0 + 2 * kPi, x, y);
  s.close();
}

// A solid's arc edge from sa over da, and the rest of its outline.
void arc_solid(ShapeSink& s, const TJwwEntSldC& e, bool circle_solid) {
  const Ellipse el{e.cx, e.cy, e.cr, e.he, e.ka};
  if (!(std::fabs(e.da) < 2 * kPi)) return full_ellipse(s, el, e.sa);
  const double t1 = solid_end_angle(e.sa, e.da);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  el.at(e.sa, x0, y0);
  el.at(t1, x1, y1);
  if (circle_solid && e.fl == 0) {
    s.move(e.cx, e.cy);
    s.line(x0, y0);
  } else {
    s.move(x0, y0);
  }
  arc_to(s, el, e.sa, t1, x1, y1);
  if (circle_solid && e.fl == -1) {
    double tx = 0, ty = 0;
    TangentCorner(tx, ty, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
    s.line(tx, ty);
  }
  s.close();
}

// One contour: the outer edge forward, the inner edge back; a full ring
// joins its two ellipses by a seam.
void ring(ShapeSink& s, const TJwwEntSldD& e, bool constant_width) {
  const Ellipse outer{e.cx, e.cy, e.cr, e.he, e.ka};
  const bool centre = constant_width && e.ri == 0;
  const Ellipse inner{e.cx, e.cy, e.ri,
                      constant_width && !centre ? InnerFlatness(e.cr, e.ri, e.he) : e.he, e.ka};
  const double t0 = e.sa;
  const double t1 = std::fabs(e.da) < 2 * kPi ? solid_end_angle(e.sa, e.da) : e.sa + 2 * kPi;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  outer.at(t0, x0, y0);
  outer.at(t1, x1, y1);
  s.move(x0, y0);
  arc_to(s, outer, t0, t1, x1, y1);
  if (centre) {
    s.line(e.cx, e.cy);
  } else {
    double i0x = 0, i0y = 0, i1x = 0, i1y = 0;
    inner.at(t1, i1x, i1y);
    inner.at(t0, i0x, i0y);
    s.line(i1x, i1y);
    arc_to(s, inner, t1, t0, i0x, i0y);
  }
  s.close();
}

}  // namespace

void Ellipse::at(double t, double& x, double& y) const {
  EllipsePoint(x, y, cx, cy, r, flat, rot, t);
}

Shapes::Shapes(const TJGdata& jg, const GaibuChoices& c)
    : jg_(jg), c_(c), ends_(gaibu_points(jg, c)) {
  measure();
}

bool Shapes::far(Kind k, std::size_t i) const {
  if (k == kRunPoints) return !drawable(ends_[i].x, ends_[i].y);
  const auto& far = far_[AllKinds::index_of(k)];
  return !far.empty() && std::binary_search(far.begin(), far.end(), i);
}

std::size_t Shapes::far_count() const {
  std::size_t n = 0;
  for (const auto& far : far_) n += far.size();
  return n;
}

std::size_t Shapes::count(Kind k) const {
  return k == kRunPoints ? ends_.size() : held_count(jg_, k);
}

bool Shapes::treated(Kind k, std::size_t i) const {
  if (k == kRunPoints) return true;
  bool treated = false;
  AllKinds::each([&](auto kind) {
    using K = decltype(kind);
    if (K::code != k) return;
    if constexpr (TreatedKinds::holds<K>) {
      treated = is_treated(c_, jg_, TJwwEntNo{k, static_cast<int>(i)});
    } else {
      // A kind the run never looks at stands whole in its one group.
      treated = Drawn<K>::plain >= 0;
    }
  });
  return treated;
}

namespace {

// Each kind's outline.
struct Outline {
  ShapeSink& s;

  void operator()(LineKind, const TJwwEntLine& e) {
    s.move(e.x1, e.y1);
    s.line(e.x2, e.y2);
  }
  void operator()(ArcKind, const TJwwEntArc& e) {
    const Ellipse el{e.cx, e.cy, e.cr, e.he, e.ka * kDeg};
    // Full circles and arcs of no length are drawn whole.
    if (arc_sweep_skipped(e.sa, e.ea)) return full_ellipse(s, el, e.sa * kDeg);
    double d = std::fmod(e.ea - e.sa, 360.0);
    if (d < 0) d += 360;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The ends as the run finds them.
    EllipsePointDeg(x0, y0, e.cx, e.cy, e.cr, e.he, e.ka, e.sa);
    EllipsePointDeg(x1, y1, e.cx, e.cy, e.cr, e.he, e.ka, e.ea);
    s.move(x0, y0);
    arc_to(s, el, e.sa * kDeg, (e.sa + d) * kDeg, x1, y1);
  }
  void operator()(CircleKind, const TJwwEntCircle& e) {
    full_ellipse(s, Ellipse{e.cx, e.cy, e.cr, 1, 0}, 0);
  }
  void operator()(DimKind, const TJwwEntDim& e) { (*this)(LineKind{}, e.lin); }
  void operator()(Sld2Kind, const TJwwEntSld2& e) {
    s.colour(solid_rgb(e.att, e.Color));
    s.move(e.x1, e.y1);
    s.line(e.x2, e.y2);
  }
  // Polygon solids: their corners in order, closed.
  template <class Kind, class R>
    requires(std::is_same_v<Kind, Sld3Kind> || std::is_same_v<Kind, Sld4Kind>)
  void operator()(Kind, const R& e) {
    s.colour(solid_rgb(e.att, e.Color));
    bool first = true;
    for_each_position(e, [&](double x, double y) {
      if (first) s.move(x, y);
      else s.line(x, y);
      first = false;
    });
    s.close();
  }
  void operator()(SldCKind, const TJwwEntSldC& e) { solid(e, [&] { arc_solid(s, e, true); }); }
  void operator()(SldEKind, const TJwwEntSldC& e) { solid(e, [&] { arc_solid(s, e, false); }); }
  void operator()(SldOKind, const TJwwEntSldD& e) { solid(e, [&] { ring(s, e, false); }); }
  void operator()(SldGKind, const TJwwEntSldD& e) { solid(e, [&] { ring(s, e, true); }); }
  void operator()(TextKind, const TJwwEntText& t) {
    // A text of no height shows nothing in the host either.
    if (t.mh > 0 && finite(t.mh)) {
      s.text(t, t.mh);
    } else {
      s.ok = false;
    }
  }
  void operator()(PntKind, const TJwwEntPnt& e) { s.dot(e.px, e.py); }
  void operator()(MarkKind, const TJwwEntMark& e) { s.dot(e.px, e.py); }
  void operator()(BlkKind, const TJwwEntBlk&) {}  // never in a group

  template <class R, class Draw>
  void solid(const R& e, Draw draw) {
    s.colour(solid_rgb(e.att, e.Color));
    draw();
  }
};

}  // namespace

void Shapes::draw(Kind k, std::size_t i, ShapeSink& s) const {
  if (k == kRunPoints) return s.dot(ends_[i].x, ends_[i].y);
  visit_entity(jg_, TJwwEntNo{k, static_cast<int>(i)}, Outline{s});
}

void Shapes::measure() {
  BoxSink all;
  AllKinds::each([&](auto kind) {
    using K = decltype(kind);
    if constexpr (kDrawn<K>) {
      for (std::size_t i = 0, n = K::held(jg_); i < n; ++i) {
        BoxSink one;
        draw(K::code, i, one);
        if (!one.ok || !one.box.any) continue;
        if (one.far) {
          far_[AllKinds::index_of(K::code)].push_back(i);
          continue;
        }
        all.move(one.box.x0, one.box.y0);
        all.move(one.box.x1, one.box.y1);
      }
    }
  });
  for (const auto& p : ends_) {
    if (drawable(p.x, p.y)) all.dot(p.x, p.y);
  }
  extent_ = all.box;
}

}  // namespace tx58::preview
