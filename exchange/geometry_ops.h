// Geometry of the held entities that a tool should not have to derive again:
// lengths, the box around the selection, and moving, turning and scaling
// every held record in place. Coordinates stay in the file's units.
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

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
