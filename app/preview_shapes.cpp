#include "app/preview_shapes.h"

#include <algorithm>
#include <cmath>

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

 private:
  void add(double x, double y) {
    if (!finite(x) || !finite(y)) {
      ok = false;
      return;
    }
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
  const double t1 = SolidEndAngle(e.sa, e.da);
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
  const double t1 = std::fabs(e.da) < 2 * kPi ? SolidEndAngle(e.sa, e.da) : e.sa + 2 * kPi;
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

// Faint solids, solids, faint strokes, strokes, texts, the input's points,
// and the run's points over everything. Circles and dimensions are never
// treated, texts and points never faint.
const std::array<Section, 24> kSections = {{
    {Kind::Sld2, "sld2", true, Style::Solids},
    {Kind::Sld3, "sld3", true, Style::Solids},
    {Kind::Sld4, "sld4", true, Style::Solids},
    {Kind::SldC, "sldc", true, Style::Solids},
    {Kind::SldE, "slde", true, Style::Solids},
    {Kind::SldO, "sldo", true, Style::Solids},
    {Kind::SldG, "sldg", true, Style::Solids},
    {Kind::Sld3, "sld3", false, Style::Solids},
    {Kind::Sld4, "sld4", false, Style::Solids},
    {Kind::SldC, "sldc", false, Style::Solids},
    {Kind::SldE, "slde", false, Style::Solids},
    {Kind::SldO, "sldo", false, Style::Solids},
    {Kind::SldG, "sldg", false, Style::Solids},
    {Kind::Sld2, "sld2", false, Style::Solids},
    {Kind::Circle, "circle", true, Style::Strokes},
    {Kind::Dim, "dim", true, Style::Strokes},
    {Kind::Line, "line", true, Style::Strokes},
    {Kind::Arc, "arc", true, Style::Strokes},
    {Kind::Line, "line", false, Style::Strokes},
    {Kind::Arc, "arc", false, Style::Strokes},
    {Kind::Text, "text", false, Style::Texts},
    {Kind::Pnt, "pnt", false, Style::Dots},
    {Kind::Mark, "pnt", false, Style::Dots},
    {Kind::End, "end", false, Style::Ends},
}};

Shapes::Shapes(const TJGdata& jg, const GaibuChoices& c)
    : jg_(jg), c_(c), ends_(GaibuPoints(jg, c)) {}

std::size_t Shapes::count(Kind k) const {
  switch (k) {
    case Kind::Line: return records_in(jg_.EntLine, jg_.EntLineN);
    case Kind::Arc: return records_in(jg_.EntArc, jg_.EntArcN);
    case Kind::Circle: return records_in(jg_.EntCirc, jg_.EntCircN);
    case Kind::Dim: return records_in(jg_.EntDim, jg_.EntDimN);
    case Kind::Sld2: return records_in(jg_.EntSld2, jg_.EntSld2N);
    case Kind::Sld3: return records_in(jg_.EntSld3, jg_.EntSld3N);
    case Kind::Sld4: return records_in(jg_.EntSld4, jg_.EntSld4N);
    case Kind::SldC: return records_in(jg_.EntSldC, jg_.EntSldCN);
    case Kind::SldE: return records_in(jg_.EntSldE, jg_.EntSldEN);
    case Kind::SldO: return records_in(jg_.EntSldO, jg_.EntSldON);
    case Kind::SldG: return records_in(jg_.EntSldG, jg_.EntSldGN);
    case Kind::Text: return records_in(jg_.EntText, jg_.EntTextN);
    case Kind::Pnt: return records_in(jg_.EntPnt, jg_.EntPntN);
    case Kind::Mark: return records_in(jg_.EntMark, jg_.EntMarkN);
    case Kind::End: return ends_.size();
  }
  return 0;
}

bool Shapes::treated(Kind k, std::size_t i) const {
  switch (k) {
    case Kind::Line: return c_.ch1 && !AttrSkipped(jg_.EntLine[i].att);
    case Kind::Arc: {
      const auto& e = jg_.EntArc[i];
      return c_.ch2 && !AttrSkipped(e.att) && !ArcSweepSkipped(e.sa, e.ea);
    }
    case Kind::Sld2: return c_.ch3 && !AttrSkipped(jg_.EntSld2[i].att);
    case Kind::Sld3: return c_.ch4 && !AttrSkipped(jg_.EntSld3[i].att);
    case Kind::Sld4: return c_.ch4 && !AttrSkipped(jg_.EntSld4[i].att);
    case Kind::SldC: return c_.ch5 && !AttrSkipped(jg_.EntSldC[i].att) && jg_.EntSldC[i].fl != 100;
    case Kind::SldE: return c_.ch6 && !AttrSkipped(jg_.EntSldE[i].att) && jg_.EntSldE[i].fl != 100;
    case Kind::SldO:
      return c_.ch7 && !AttrSkipped(jg_.EntSldO[i].att) && !RingSweepSkipped(jg_.EntSldO[i].da);
    case Kind::SldG:
      return c_.ch7 && !AttrSkipped(jg_.EntSldG[i].att) && !RingSweepSkipped(jg_.EntSldG[i].da);
    case Kind::Circle:  // a full circle has no end point
    case Kind::Dim: return false;
    case Kind::Text:
    case Kind::Pnt:
    case Kind::Mark:
    case Kind::End: return true;
  }
  return false;
}

void Shapes::draw(Kind k, std::size_t i, ShapeSink& s) const {
  switch (k) {
    case Kind::Line: {
      const auto& e = jg_.EntLine[i];
      s.move(e.x1, e.y1);
      s.line(e.x2, e.y2);
      return;
    }
    case Kind::Arc: {
      const auto& e = jg_.EntArc[i];
      const Ellipse el{e.cx, e.cy, e.cr, e.he, e.ka * kDeg};
      // Full circles and arcs of no length are drawn whole.
      if (ArcSweepSkipped(e.sa, e.ea)) return full_ellipse(s, el, e.sa * kDeg);
      double d = std::fmod(e.ea - e.sa, 360.0);
      if (d < 0) d += 360;
      double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      // The ends as the run finds them.
      EllipsePointDeg(x0, y0, e.cx, e.cy, e.cr, e.he, e.ka, e.sa);
      EllipsePointDeg(x1, y1, e.cx, e.cy, e.cr, e.he, e.ka, e.ea);
      s.move(x0, y0);
      arc_to(s, el, e.sa * kDeg, (e.sa + d) * kDeg, x1, y1);
      return;
    }
    case Kind::Circle: {
      const auto& e = jg_.EntCirc[i];
      return full_ellipse(s, Ellipse{e.cx, e.cy, e.cr, 1, 0}, 0);
    }
    case Kind::Dim: {
      const auto& e = jg_.EntDim[i].lin;
      s.move(e.x1, e.y1);
      s.line(e.x2, e.y2);
      return;
    }
    case Kind::Sld2: {
      const auto& e = jg_.EntSld2[i];
      s.colour(solid_rgb(e.att, e.Color));
      s.move(e.x1, e.y1);
      s.line(e.x2, e.y2);
      return;
    }
    case Kind::Sld3: {
      const auto& e = jg_.EntSld3[i];
      s.colour(solid_rgb(e.att, e.Color));
      s.move(e.x1, e.y1);
      s.line(e.x2, e.y2);
      s.line(e.x3, e.y3);
      s.close();
      return;
    }
    case Kind::Sld4: {
      const auto& e = jg_.EntSld4[i];
      s.colour(solid_rgb(e.att, e.Color));
      s.move(e.x1, e.y1);
      s.line(e.x2, e.y2);
      s.line(e.x3, e.y3);
      s.line(e.x4, e.y4);
      s.close();
      return;
    }
    case Kind::SldC:
      s.colour(solid_rgb(jg_.EntSldC[i].att, jg_.EntSldC[i].Color));
      return arc_solid(s, jg_.EntSldC[i], true);
    case Kind::SldE:
      s.colour(solid_rgb(jg_.EntSldE[i].att, jg_.EntSldE[i].Color));
      return arc_solid(s, jg_.EntSldE[i], false);
    case Kind::SldO:
      s.colour(solid_rgb(jg_.EntSldO[i].att, jg_.EntSldO[i].Color));
      return ring(s, jg_.EntSldO[i], false);
    case Kind::SldG:
      s.colour(solid_rgb(jg_.EntSldG[i].att, jg_.EntSldG[i].Color));
      return ring(s, jg_.EntSldG[i], true);
    case Kind::Text: {
      const auto& t = jg_.EntText[i];
      // A text of no height shows nothing in the host either.
      if (t.mh > 0 && finite(t.mh)) {
        s.text(t, t.mh);
      } else {
        s.ok = false;
      }
      return;
    }
    case Kind::Pnt: return s.dot(jg_.EntPnt[i].px, jg_.EntPnt[i].py);
    case Kind::Mark: return s.dot(jg_.EntMark[i].px, jg_.EntMark[i].py);
    case Kind::End: return s.dot(ends_[i].x, ends_[i].y);
  }
}

Extent Shapes::extent() const {
  BoxSink all;
  constexpr Kind kDrawn[] = {Kind::Line, Kind::Arc,  Kind::Circle, Kind::Dim,  Kind::Sld2,
                             Kind::Sld3, Kind::Sld4, Kind::SldC,   Kind::SldE, Kind::SldO,
                             Kind::SldG, Kind::Text, Kind::Pnt,    Kind::Mark};
  for (const Kind kind : kDrawn) {
    for (std::size_t i = 0, n = count(kind); i < n; ++i) {
      BoxSink one;
      draw(kind, i, one);
      if (!one.ok || !one.box.any) continue;
      all.move(one.box.x0, one.box.y0);
      all.move(one.box.x1, one.box.y1);
    }
  }
  for (const auto& p : ends_) all.dot(p.x, p.y);
  return all.box;
}

}  // namespace tx58::preview
