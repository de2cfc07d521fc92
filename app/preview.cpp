#include "app/preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "geometry/geometry.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {

namespace {

using ld = long double;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Subpaths per <path> of strokes and dots: a browser draws a million lines
// as a thousand paths in seconds, as a million elements not at all.
constexpr int kPerPath = 1000;
constexpr double kPictureWidth = 1200;  // pixels for the longer side

bool finite(double v) { return std::isfinite(v); }

// Browsers hold coordinates in single precision (up to about 3.4e38): a shape
// beyond this, with room for the view's margins, is left out of the view.
constexpr double kDrawable = 1e37;
bool drawable(double x, double y) { return std::fabs(x) <= kDrawable && std::fabs(y) <= kDrawable; }

// A tilted ellipse as the geometry takes it: radius r along its own x axis,
// flatness flat, tilt rot in radians.
struct Ellipse {
  double cx, cy, r, flat, rot;
  void at(double t, double& x, double& y) const { EllipsePoint(x, y, cx, cy, r, flat, rot, t); }
};

enum class Kind { Line, Arc, Circle, Dim, Sld2, Sld3, Sld4, SldC, SldE, SldO, SldG, Text, Pnt, Mark, End };
enum class Style { Strokes, Solids, Texts, Dots };

struct Section {
  Kind kind;
  std::string_view name;
  bool off;
  Style style;
};

// Bottom to top: faint solids, solids, faint strokes, strokes, texts, the
// input's points, and the run's points over everything.
constexpr std::array<Section, 24> kSections = {{
    {Kind::Sld2, kPreviewSld2, true, Style::Solids},
    {Kind::Sld3, kPreviewSld3, true, Style::Solids},
    {Kind::Sld4, kPreviewSld4, true, Style::Solids},
    {Kind::SldC, kPreviewSldC, true, Style::Solids},
    {Kind::SldE, kPreviewSldE, true, Style::Solids},
    {Kind::SldO, kPreviewSldO, true, Style::Solids},
    {Kind::SldG, kPreviewSldG, true, Style::Solids},
    {Kind::Sld3, kPreviewSld3, false, Style::Solids},
    {Kind::Sld4, kPreviewSld4, false, Style::Solids},
    {Kind::SldC, kPreviewSldC, false, Style::Solids},
    {Kind::SldE, kPreviewSldE, false, Style::Solids},
    {Kind::SldO, kPreviewSldO, false, Style::Solids},
    {Kind::SldG, kPreviewSldG, false, Style::Solids},
    {Kind::Sld2, kPreviewSld2, false, Style::Solids},
    {Kind::Circle, kPreviewCircle, true, Style::Strokes},
    {Kind::Dim, kPreviewDim, true, Style::Strokes},
    {Kind::Line, kPreviewLine, true, Style::Strokes},
    {Kind::Arc, kPreviewArc, true, Style::Strokes},
    {Kind::Line, kPreviewLine, false, Style::Strokes},
    {Kind::Arc, kPreviewArc, false, Style::Strokes},
    {Kind::Text, kPreviewText, false, Style::Texts},
    {Kind::Pnt, kPreviewPnt, false, Style::Dots},
    {Kind::Mark, kPreviewPnt, false, Style::Dots},
    {Kind::End, kPreviewEnd, false, Style::Dots},
}};
// Circles and dimensions are never treated, texts and points never faint.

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

void append_hex(std::string& out, std::uint32_t rgb) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(rgb >> shift) & 15];
}

// Where the parameter t of an elliptic arc from t0 to t1 (at most a half
// turn) lies on it.
bool on_arc(double t, double t0, double t1) {
  const double lo = std::min(t0, t1), span = std::fabs(t1 - t0);
  double k = std::fmod(t - lo, 2 * kPi);
  if (k < 0) k += 2 * kPi;
  return k <= span;
}

// The drawing's extent: every corner, arc end and arc extreme of an entity
// whose numbers are all finite.
class BoxSink {
 public:
  void move(double x, double y) { add(x, y); }
  void line(double x, double y) { add(x, y); }
  void arc(const Ellipse& e, double t0, double t1, double x, double y) {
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
  void close() {}
  void dot(double x, double y) { add(x, y); }
  void text(const TJwwEntText& t, double size) {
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
  void colour(std::uint32_t) {}

  bool ok = true;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  bool far = false;  // a point beyond what can be drawn

 private:
  void add(double x, double y) {
    if (!finite(x) || !finite(y)) {
      ok = false;
      return;
    }
    far = far || !drawable(x, y);
    if (!any) {
      x0 = x1 = x, y0 = y1 = y, any = true;
      return;
    }
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
};

// One entity as SVG: path data (y turned up), or a whole <text> element.
class PathSink {
 public:
  // Numbers are rounded to multiples of quantum, those of exact points not.
  PathSink(std::string& out, const std::string& dot, double quantum, bool exact)
      : out_(out), dot_(dot), quantum_(exact ? 0 : quantum) {}
  void move(double x, double y) { point('M', x, y); }
  void line(double x, double y) { point('L', x, y); }
  void arc(const Ellipse& e, double t0, double t1, double x, double y) {
    // y is turned up, so a turn counterclockwise in the drawing is the
    // negative sense of SVG (sweep flag 0); a negative flatness mirrors.
    const bool ccw = (e.flat < 0) == (t1 < t0);
    out_ += 'A';
    num(std::fabs(e.r));
    out_ += ' ';
    num(std::fabs(e.r * e.flat));
    out_ += ' ';
    num(-std::fmod(e.rot / kDeg, 360.0));
    out_ += ccw ? " 0 0 " : " 0 1 ";
    num(x);
    out_ += ' ';
    num(-y);
  }
  void close() { out_ += 'Z'; }
  void dot(double x, double y) {
    point('M', x, y);  // exact: where the run puts the point
    out_ += dot_;
  }
  void text(const TJwwEntText& t, double size) {
    out_ += "<text x=\"";
    num(t.x1);
    out_ += "\" y=\"";
    num(-t.y1);
    out_ += "\" font-size=\"";
    num(size);
    out_ += '"';
    if (t.y2 != 0 || t.x2 < 0) {  // any direction but along x
      out_ += " transform=\"rotate(";
      num(-std::atan2(t.y2, t.x2) / kDeg);
      out_ += ' ';
      num(t.x1);
      out_ += ' ';
      num(-t.y1);
      out_ += ")\"";
    }
    out_ += '>';
    append_xml_text(out_, t.st);
    out_ += "</text>";
  }
  void colour(std::uint32_t rgb) { rgb_ = rgb; }

  bool ok = true;
  std::uint32_t rgb_ = 0;

 private:
  void point(char cmd, double x, double y) {
    out_ += cmd;
    num(x);
    out_ += ' ';
    num(-y);
  }
  void num(double v) {
    if (!finite(v)) {
      ok = false;
      return;
    }
    // A browser draws in single precision: seven digits of the view are
    // all it shows, and the file stays short.
    if (quantum_ > 0) {
      const double r = std::nearbyint(v / quantum_) * quantum_;
      if (finite(r)) v = r == 0 ? 0 : r;
    }
    append_float_text(out_, v);
  }

  std::string& out_;
  const std::string& dot_;
  const double quantum_;
};

class Picture {
 public:
  Picture(const TJGdata& jg, const GaibuChoices& c) : jg_(jg), c_(c), ends_(GaibuPoints(jg, c)) {
    Fit();
  }

  int Points() const { return static_cast<int>(ends_.size()); }

  // Appends the next part of the picture to out until it holds chunk bytes;
  // false once the picture is complete.
  bool Next(std::string& out, std::size_t chunk) {
    if (!started_) {
      Head(out);
      started_ = true;
    }
    while (section_ < kSections.size()) {
      const Section& s = kSections[section_];
      const std::size_t n = Count(s.kind);
      while (index_ < n) {
        if (out.size() >= chunk) return true;
        Item(s, index_++, out);
      }
      EndSection(s, out);
      ++section_;
      index_ = 0;
    }
    if (!ended_) {
      Note(out);
      out += "</svg>\n";
      ended_ = true;
    }
    return false;
  }

 private:
  std::size_t Count(Kind k) const {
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

  // Whether the run treats entity i: the extraction's own tests.
  bool Treated(Kind k, std::size_t i) const {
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

  // Both halves of an arc from t0 to t1 (radians, |t1 - t0| at most a full
  // turn), from the current point to (x1, y1).
  template <class Sink>
  static void ArcTo(Sink& s, const Ellipse& e, double t0, double t1, double x1, double y1) {
    const double tm = t0 + (t1 - t0) / 2;
    double xm = 0, ym = 0;
    e.at(tm, xm, ym);
    s.arc(e, t0, tm, xm, ym);
    s.arc(e, tm, t1, x1, y1);
  }

  template <class Sink>
  static void FullEllipse(Sink& s, const Ellipse& e, double t0) {
    double x = 0, y = 0;
    e.at(t0, x, y);
    s.move(x, y);
    ArcTo(s, e, t0, t0 + 2 * kPi, x, y);
    s.close();
  }

  // A solid's arc edge from sa over da, and the rest of its outline.
  template <class Sink>
  static void ArcSolid(Sink& s, const TJwwEntSldC& e, bool circle_solid) {
    const Ellipse el{e.cx, e.cy, e.cr, e.he, e.ka};
    if (!(std::fabs(e.da) < 2 * kPi)) return FullEllipse(s, el, e.sa);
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
    ArcTo(s, el, e.sa, t1, x1, y1);
    if (circle_solid && e.fl == -1) {
      double tx = 0, ty = 0;
      TangentCorner(tx, ty, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
      s.line(tx, ty);
    }
    s.close();
  }

  // One contour: the outer edge forward, the inner edge back; a full ring
  // joins its two ellipses by a seam.
  template <class Sink>
  static void Ring(Sink& s, const TJwwEntSldD& e, bool constant_width) {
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
    ArcTo(s, outer, t0, t1, x1, y1);
    if (centre) {
      s.line(e.cx, e.cy);
    } else {
      double i0x = 0, i0y = 0, i1x = 0, i1y = 0;
      inner.at(t1, i1x, i1y);
      inner.at(t0, i0x, i0y);
      s.line(i1x, i1y);
      ArcTo(s, inner, t1, t0, i0x, i0y);
    }
    s.close();
  }

  template <class Sink>
  void Shape(Kind k, std::size_t i, Sink& s) const {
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
        if (ArcSweepSkipped(e.sa, e.ea)) return FullEllipse(s, el, e.sa * kDeg);
        double d = std::fmod(e.ea - e.sa, 360.0);
        if (d < 0) d += 360;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The ends as the run finds them.
        EllipsePointDeg(x0, y0, e.cx, e.cy, e.cr, e.he, e.ka, e.sa);
        EllipsePointDeg(x1, y1, e.cx, e.cy, e.cr, e.he, e.ka, e.ea);
        s.move(x0, y0);
        ArcTo(s, el, e.sa * kDeg, (e.sa + d) * kDeg, x1, y1);
        return;
      }
      case Kind::Circle: {
        const auto& e = jg_.EntCirc[i];
        return FullEllipse(s, Ellipse{e.cx, e.cy, e.cr, 1, 0}, 0);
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
        return ArcSolid(s, jg_.EntSldC[i], true);
      case Kind::SldE:
        s.colour(solid_rgb(jg_.EntSldE[i].att, jg_.EntSldE[i].Color));
        return ArcSolid(s, jg_.EntSldE[i], false);
      case Kind::SldO:
        s.colour(solid_rgb(jg_.EntSldO[i].att, jg_.EntSldO[i].Color));
        return Ring(s, jg_.EntSldO[i], false);
      case Kind::SldG:
        s.colour(solid_rgb(jg_.EntSldG[i].att, jg_.EntSldG[i].Color));
        return Ring(s, jg_.EntSldG[i], true);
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

  void Fit() {
    BoxSink all;
    constexpr Kind kDrawn[] = {Kind::Line, Kind::Arc,  Kind::Circle, Kind::Dim,  Kind::Sld2,
                               Kind::Sld3, Kind::Sld4, Kind::SldC,   Kind::SldE, Kind::SldO,
                               Kind::SldG, Kind::Text, Kind::Pnt,    Kind::Mark};
    for (const Kind kind : kDrawn) {
      for (std::size_t i = 0, n = Count(kind); i < n; ++i) {
        BoxSink one;
        Shape(kind, i, one);
        if (!one.ok || !one.any) continue;
        if (one.far) {
          far_[static_cast<std::size_t>(kind)].push_back(i);
          continue;
        }
        all.move(one.x0, one.y0);
        all.move(one.x1, one.y1);
      }
    }
    for (const auto& p : ends_) {
      if (drawable(p.x, p.y)) all.dot(p.x, p.y);
    }
    ld x0 = 0, y0 = 0, w = 100, h = 100;  // an empty drawing: a plain sheet
    if (all.any) {
      x0 = all.x0, y0 = all.y0;
      w = static_cast<ld>(all.x1) - all.x0;
      h = static_cast<ld>(all.y1) - all.y0;
      const ld size = std::max(w, h);
      // A margin of 4 % of the longer side; a single point gets a unit square.
      const ld m = size > 0 ? size * 0.04L : std::max<ld>(1, std::fabs(x0) * 1e-6L);
      x0 -= m, y0 -= m, w += 2 * m, h += 2 * m;
      // Out of a browser's reach either way, but every number must be finite.
      const ld top = std::numeric_limits<double>::max();
      x0 = std::clamp<ld>(x0, -top, top), y0 = std::clamp<ld>(y0, -top, top);
      w = std::min(w, top), h = std::min(h, top);
    }
    vx_ = static_cast<double>(x0);
    vy_ = static_cast<double>(-(y0 + h));  // the top edge, y turned up
    vw_ = static_cast<double>(w);
    vh_ = static_cast<double>(h);
    if (!finite(vy_)) vy_ = -std::numeric_limits<double>::max();
    const double size = static_cast<double>(std::max(w, h));
    quantum_ = std::pow(10.0, std::floor(std::log10(size)) - 6);
    // Half a dot: 1, 2 or 5 times a power of ten, about a 260th of the view,
    // less where so many points crowd the view that dots would cover it.
    const double n = static_cast<double>(std::max<std::size_t>(ends_.size(), 1));
    const double want = std::min(size / 260, std::sqrt(vw_ / n * vh_) / 4);
    const double step = std::pow(10.0, std::floor(std::log10(want)));
    const double half = want >= 5 * step ? 5 * step : want >= 2 * step ? 2 * step : step;
    // After the exact point (its own "M"), emitted points as diamonds and
    // the input's points as smaller squares, drawn by relative moves.
    std::string k, q;
    append_float_text(k, half);
    append_float_text(q, half / 2);
    end_dot_ = "m-" + k + " 0l" + k + ' ' + k + ' ' + k + " -" + k + " -" + k + " -" + k + 'z';
    pnt_dot_ = "m-" + q + " -" + q + "h" + k + "v" + k + "h-" + k + 'z';
  }

  void Head(std::string& out) const {
    const double ratio = vh_ / vw_;
    double pw = kPictureWidth, ph = kPictureWidth;
    if (finite(ratio) && ratio < 1) ph = std::max(120.0, std::round(kPictureWidth * ratio));
    if (finite(ratio) && ratio > 1) pw = std::max(120.0, std::round(kPictureWidth / ratio));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"";
    append_float_text(out, pw);
    out += "\" height=\"";
    append_float_text(out, ph);
    out += "\" viewBox=\"";
    append_float_text(out, vx_);
    out += ' ';
    append_float_text(out, vy_);
    out += ' ';
    append_float_text(out, vw_);
    out += ' ';
    append_float_text(out, vh_);
    out += "\">\n";
    out +=
        "<style>\n"
        ".paper{fill:#fff}\n"
        ".line,.arc,.circle,.dim,.sld2{fill:none;stroke-linecap:round;stroke-linejoin:round}\n"
        ".line path,.arc path,.circle path,.dim path,.sld2 path{vector-effect:non-scaling-stroke}\n"
        ".line,.arc{stroke:#1d2b3a;stroke-width:1px}\n"
        ".circle,.dim,.line.off,.arc.off{stroke:#aeb6c0;stroke-width:1px;stroke-dasharray:none}\n"
        ".sld2{stroke:currentColor;stroke-width:3px}\n"
        ".sld3,.sld4,.sldc,.slde,.sldo,.sldg{fill:currentColor;stroke:none}\n"
        ".sld2.off{stroke-opacity:.25}\n"
        ".sld3.off,.sld4.off,.sldc.off,.slde.off,.sldo.off,.sldg.off{fill-opacity:.25}\n"
        ".text{fill:#1d2b3a;font-family:'Noto Sans CJK JP','Noto Sans CJK',sans-serif}\n"
        ".pnt{fill:#5f6b78}\n"
        ".end{fill:#e8004c}\n"
        "</style>\n<rect class=\"paper\" x=\"";
    append_float_text(out, vx_);
    out += "\" y=\"";
    append_float_text(out, vy_);
    out += "\" width=\"";
    append_float_text(out, vw_);
    out += "\" height=\"";
    append_float_text(out, vh_);
    out += "\"/>\n";
  }

  // Left out of the view: drawn, it would blank a browser's whole picture.
  bool Far(Kind k, std::size_t i) const {
    if (k == Kind::End) return !drawable(ends_[i].x, ends_[i].y);
    const auto& far = far_[static_cast<std::size_t>(k)];
    return !far.empty() && std::binary_search(far.begin(), far.end(), i);
  }

  // A note over the picture of the entities left out, if any.
  void Note(std::string& out) const {
    std::size_t n = 0;
    for (const auto& far : far_) n += far.size();
    if (n == 0) return;
    out += "<text class=\"note\" x=\"";
    append_float_text(out, vx_ + vw_ / 100);
    out += "\" y=\"";
    append_float_text(out, vy_ + vh_ / 20);
    out += "\" font-size=\"";
    append_float_text(out, vh_ / 30);
    out += "\" fill=\"#e8004c\">";
    out += std::to_string(n);
    out += n == 1 ? " entity" : " entities";
    out += " left out: coordinates beyond what a browser can draw</text>\n";
  }

  void Item(const Section& s, std::size_t i, std::string& out) {
    if (Treated(s.kind, i) == s.off || Far(s.kind, i)) return;
    item_.clear();
    PathSink sink(item_, s.kind == Kind::End ? end_dot_ : pnt_dot_, quantum_, s.kind == Kind::End);
    Shape(s.kind, i, sink);
    if (!sink.ok || item_.empty()) return;
    if (!open_) {
      out += "<g class=\"";
      out += s.name;
      if (s.off) out += " off";
      out += "\">\n";
      open_ = true;
    }
    switch (s.style) {
      case Style::Strokes:
      case Style::Dots:
        if (in_path_ == 0) out += "<path d=\"";
        out += item_;
        if (++in_path_ == kPerPath) {
          out += "\"/>\n";
          in_path_ = 0;
        }
        return;
      case Style::Solids:
        // Consecutive solids of one colour share a group.
        if (!in_colour_ || sink.rgb_ != rgb_) {
          if (in_colour_) out += "</g>\n";
          out += "<g color=\"";
          append_hex(out, sink.rgb_);
          out += "\">\n";
          in_colour_ = true;
          rgb_ = sink.rgb_;
        }
        out += "<path d=\"";
        out += item_;
        out += "\"/>\n";
        return;
      case Style::Texts:
        out += item_;
        out += '\n';
        return;
    }
  }

  void EndSection(const Section&, std::string& out) {
    if (in_path_ > 0) out += "\"/>\n";
    if (in_colour_) out += "</g>\n";
    if (open_) out += "</g>\n";
    in_path_ = 0;
    in_colour_ = open_ = false;
  }

  const TJGdata& jg_;
  const GaibuChoices c_;
  const std::vector<T1pField> ends_;
  std::array<std::vector<std::size_t>, static_cast<std::size_t>(Kind::End) + 1> far_;  // sorted
  double vx_ = 0, vy_ = 0, vw_ = 1, vh_ = 1;
  double quantum_ = 0;  // geometry is rounded to multiples of this
  std::string end_dot_, pnt_dot_;
  bool started_ = false, ended_ = false;
  std::size_t section_ = 0, index_ = 0;
  bool open_ = false, in_colour_ = false;
  int in_path_ = 0;
  std::uint32_t rgb_ = 0;
  std::string item_;
};

}  // namespace

void append_xml_text(std::string& out, std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || (c < 0x20 && c != '\t') ||
               (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) {
      c = 0xFFFD;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: append_utf8(out, c);
    }
  }
}

ByteSource preview_source(const TJGdata& jg, const GaibuChoices& c, std::size_t chunk) {
  auto picture = std::make_shared<Picture>(jg, c);
  return [picture, chunk](std::string& out) { return picture->Next(out, chunk); };
}

std::string preview_svg(const TJGdata& jg, const GaibuChoices& c) {
  std::string out;
  Picture picture(jg, c);
  while (picture.Next(out, std::numeric_limits<std::size_t>::max())) {
  }
  return out;
}

bool write_preview(const std::u16string& path, const TJGdata& jg, const GaibuChoices& c,
                   int* points) {
  auto picture = std::make_shared<Picture>(jg, c);
  if (points) *points = picture->Points();
  return replace_file(path, [picture](std::string& out) {
    return picture->Next(out, std::size_t{1} << 20);
  });
}

}  // namespace tx58
