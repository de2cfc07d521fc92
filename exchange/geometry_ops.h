// Geometry of the held entities that a tool should not have to derive again:
// lengths, the box around the selection or a text, and moving, turning,
// scaling and mirroring every held record in place. Coordinates stay in the
// file's units.
#pragma once

#include "jgdata.h"

namespace tx58 {

// Length of a line.
double line_length(const TJwwEntLine& l);
// Sweep of an arc in degrees, in (0, 360]: from sa counter-clockwise to ea;
// equal angles (or a whole turn) make a full circle or ellipse.
double arc_sweep(const TJwwEntArc& a);
// Length of a circular or elliptic arc along its curve (the perimeter for a
// full one); NaN when a number of the arc is not finite.
double arc_length(const TJwwEntArc& a);

// An axis-parallel box; empty until the first point is added.
struct Bounds {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // lower left, upper right
  bool empty = true;
  // Widens the box to hold (x, y); a point that is not finite is left out.
  void add(double x, double y);
  friend bool operator==(const Bounds&, const Bounds&) = default;
};
// The smallest box around every held entity: line ends, the curve of each
// circle and arc over its sweep, the corners of solids, the outer (and inner)
// edge of arc-shaped solids over their sweep with their centre, the start
// point of texts (their extent is the host's), dimension lines with their
// text's start, points, markers and block insertion points. Numbers that are
// not finite are left out; empty when nothing is held.
Bounds selection_bounds(const TJGdata& d);

// Moves every held record by (dx, dy): all positions (for_each_position).
void move_all(TJGdata& d, double dx, double dy);
// Turns every held record about (cx, cy) by deg degrees counter-clockwise:
// positions turn, arcs and arc-shaped solids turn their tilt (ka: degrees for
// arcs, radians for solids), texts and dimension texts their direction.
// Marker angles, text sizes and blocks' own rotation are left as they are.
void rotate_all(TJGdata& d, double cx, double cy, double deg);
// Scales every held record about (cx, cy) by f: positions and radii (cr,
// the inner radius ri of rings). Text sizes and marker sizes are the host's
// paper sizes and stay. False, and nothing changed, unless f is finite and > 0.
bool scale_all(TJGdata& d, double cx, double cy, double f);
// Mirrors every held record in the line through (x1, y1) and (x2, y2).
// False, and nothing changed, when the two points are not finite or lie within kTolerance.
// Positions reflect. Arcs and arc-shaped solids keep their curve: with θ the
// line's angle the tilt ka becomes 2θ - ka and the parameter t becomes -t, so
// an arc sa..ea runs -ea..-sa (a full one stays full) and a solid starts at
// -(sa + da) with the same da; he, cr, ri and fl stay. An arc's angle
// (degrees) that ends outside [0, 360) is folded into it, one inside is left
// alone; solids' radians are not folded. Texts and dimension texts stay
// readable: each is placed, unmirrored, in the mirror image of its
// text_box(d, t), reading in the direction nearer to its old one (square to
// the line, the mirrored direction), its direction vector
// keeping its length (a text of no direction is placed as one along (1, 0)).
// Markers keep their angle and blocks their own rotation, as in rotate_all.
// A line along an axis or at 45 degrees gives exact numbers (about x = 5:
// 10 - x, 180 - ka), so mirroring twice in it gives back every record whose
// sums are exact; for any other line the tilt comes from a long-double atan2
// and can differ in its last digit between Linux and Windows.
bool mirror_all(TJGdata& d, double x1, double y1, double x2, double y2);

// The box a text's sizes describe: from its start point (x1, y1) along its direction
// (x2, y2) for `length`, and `height` (mh) across, to its left.
struct TextBox {
  double length = 0, height = 0;
  double x[4] = {}, y[4] = {};  // corners: start, end of the base line, then the two top corners (end, start)
};
// length is the characters' widths plus md between each two: a character of
// one byte in code page 932 (U+0020..U+007E, half-width katakana
// U+FF61..U+FF9F) is mw / 2 wide, any other mw (a surrogate pair is one),
// control characters count nothing; height is mh. A direction (0, 0) counts
// as (1, 0). The sizes are sheet millimetres, and so is this box. The host's
// own rendering (fonts, kerning) may differ.
TextBox text_box(const TJwwEntText& t);
// The same box in the file's coordinates: with "bz" (Zusun) they are sheet
// millimetres too; without, the box is scaled by the scale of the text's
// layer group (LGrpScale; 1 for a layer group outside 0..15 or a scale that
// is not a positive number). mirror_all places texts by this box.
TextBox text_box(const TJGdata& d, const TJwwEntText& t);

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
