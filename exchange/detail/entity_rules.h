// Rules that the writer's commands (S_*) and the appends (A_*) share, so that
// what is appended is exactly what gets written: the tolerance of every
// degeneracy test, the length text of a dimension, the reduction of a
// four-corner solid and the clamps of the attribute values.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include "../entity_kinds.h"
#include "../jgdata.h"

namespace tx58::rules {

// Compared in extended precision: a double of exactly 1e-10 lies just above it.
inline constexpr long double kEps = kTolerance;

inline bool coincide(double px, double py, double qx, double qy) {
  return std::fabs(static_cast<long double>(qx) - px) < kEps &&
         std::fabs(static_cast<long double>(qy) - py) < kEps;
}
inline bool at_most_eps(double v) { return static_cast<long double>(v) <= kEps; }
inline bool abs_at_most_eps(double v) { return std::fabs(static_cast<long double>(v)) <= kEps; }

// Outer radius, flatness and inner radius of a ring that can be drawn.
inline bool ring_ok(double r, double h, double ri) {
  return !at_most_eps(r) && !at_most_eps(ri) &&
         !(static_cast<long double>(ri) >= static_cast<long double>(r) - kEps) &&
         !abs_at_most_eps(h);
}

// A direction vector of no length: a text or dimension text cannot be drawn.
inline bool no_direction(double x2, double y2) {
  return abs_at_most_eps(x2) && abs_at_most_eps(y2);
}

// Whether an entity command writes its line, the one test of each: the
// appends and append_record (edit.h) ask the same, so that what is held is
// exactly what S_EntAll writes back.
inline bool line_written(double x1, double y1, double x2, double y2) {
  return !coincide(x1, y1, x2, y2);
}
inline bool circle_written(double r) { return !at_most_eps(r); }
inline bool arc_written(double r, double h) { return !at_most_eps(r) && !abs_at_most_eps(h); }
// Nothing left once spaces (ideographic ones too) and control characters
// are stripped: no text to write, and a dimension's text is its length.
bool blank(std::u16string_view m);
// A text with a direction and something left once spaces are stripped.
bool text_written(double x2, double y2, std::u16string_view m);
inline bool dim_written(double lx1, double ly1, double lx2, double ly2, double tx2, double ty2) {
  return !coincide(lx1, ly1, lx2, ly2) && !no_direction(tx2, ty2);
}
inline bool solid3_written(double x1, double y1, double x2, double y2, double x3, double y3) {
  return !coincide(x1, y1, x2, y2) && !coincide(x2, y2, x3, y3) && !coincide(x3, y3, x1, y1);
}
// Shape codes 100, 5, 0 and -1 of a circle solid; 100 and 0 of a circumference solid.
inline bool solid_circle_written(double r, double h, int cod) {
  return arc_written(r, h) && (cod == 100 || cod == 5 || cod == 0 || cod == -1);
}
inline bool solid_circumference_written(double r, double h, int cod) {
  return arc_written(r, h) && (cod == 100 || cod == 0);
}

// The text of a dimension given none: the line's length rounded to a
// multiple of the tolerance.
std::u16string dim_length_text(double lx1, double ly1, double lx2, double ly2);

// What is left of a four-corner solid: the first pair of coinciding corners
// decides; it drops one corner (a triangle of the three left, in order) or,
// for a diagonal pair, everything. n is 4, 3 or 0; at[0 .. n) the corners.
struct SolidCorners {
  int n = 4;
  std::array<int, 4> at{0, 1, 2, 3};
};
SolidCorners reduce_solid4(const std::array<double, 4>& x, const std::array<double, 4>& y);
// Whether S_Solid4 writes a line: the quadrilateral, or the triangle it became.
bool solid4_written(const std::array<double, 4>& x, const std::array<double, 4>& y);

// Marker code outside -7..11: the host's default marker; a scale of about 0: 1.
inline int marker_code(int cod) { return (cod < -7 || cod > 11) ? -3 : cod; }
inline double marker_scale(double bai) { return abs_at_most_eps(bai) ? 1.0 : bai; }

// Width -1 takes the host's current width; one outside 0..30000 becomes 0.
inline int width_value(int wid, int current) {
  if (wid == -1) wid = current;
  return (wid < 0 || wid > 30000) ? 0 : wid;
}
// The "cc" code 0..8; anything else 0.
inline int cc_value(int mbs) { return (mbs < 0 || mbs > 8) ? 0 : mbs; }
// A packed RGB solid colour; outside 0..0xFFFFFF it is 0.
inline int solid_colour(int col) { return (col < 0 || col > 0xFFFFFF) ? 0 : col; }
// Three channels packed as red + green * 256 + blue * 65536, each outside 0..255 taken as 0.
inline int rgb_value(int r, int g, int b) {
  auto channel = [](int v) { return (v < 0 || v > 255) ? 0 : v; };
  return channel(r) + channel(g) * 256 + channel(b) * 65536;
}
// No font name, or "<>", asks for the host's current font.
inline std::u16string_view font_name(std::u16string_view fnt, std::u16string_view current) {
  return (fnt.empty() || fnt == u"<>") ? current : fnt;
}

// A text size: a host size number 1..10, or 0 with its own size and colour.
struct TextSize {
  int mjs;
  double mw, mh, md;
  int col;
};
// A size number outside 0..10 takes the host's current size (and, when that
// is the free size, its values too).
inline TextSize text_size(const TJGdata& d, TextSize s) {
  if (s.mjs >= 0 && s.mjs <= 10) return s;
  s.mjs = d.CurMjs;
  if (d.CurMjs == 0) s = {0, d.CurMjsW, d.CurMjsH, d.CurMjsD, d.CurMjsC};
  return s;
}

// Whether the entity command of Kind writes a line for record r: its own test
// on the record's fields (blocks have no command).
template <class Kind>
bool record_written(const typename Kind::record_type& r) {
  if constexpr (std::is_same_v<Kind, LineKind> || std::is_same_v<Kind, Sld2Kind>) {
    return line_written(r.x1, r.y1, r.x2, r.y2);
  } else if constexpr (std::is_same_v<Kind, CircleKind>) {
    return circle_written(r.cr);
  } else if constexpr (std::is_same_v<Kind, ArcKind>) {
    return arc_written(r.cr, r.he);
  } else if constexpr (std::is_same_v<Kind, TextKind>) {
    return text_written(r.x2, r.y2, r.st);
  } else if constexpr (std::is_same_v<Kind, PntKind> || std::is_same_v<Kind, MarkKind>) {
    return true;  // a point and a marker are always written
  } else if constexpr (std::is_same_v<Kind, DimKind>) {
    return dim_written(r.lin.x1, r.lin.y1, r.lin.x2, r.lin.y2, r.txt.x2, r.txt.y2);
  } else if constexpr (std::is_same_v<Kind, Sld3Kind>) {
    return solid3_written(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
  } else if constexpr (std::is_same_v<Kind, Sld4Kind>) {
    return solid4_written({r.x1, r.x2, r.x3, r.x4}, {r.y1, r.y2, r.y3, r.y4});
  } else if constexpr (std::is_same_v<Kind, SldCKind>) {
    return solid_circle_written(r.cr, r.he, r.fl);
  } else if constexpr (std::is_same_v<Kind, SldEKind>) {
    return solid_circumference_written(r.cr, r.he, r.fl);
  } else {
    static_assert(std::is_same_v<Kind, SldOKind> || std::is_same_v<Kind, SldGKind>,
                  "every kind but blocks has its command's test here");
    return ring_ok(r.cr, r.he, r.ri);
  }
}

}  // namespace tx58::rules
