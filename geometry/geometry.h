// Stateless plane geometry: rotation, points and end tangents of tilted
// ellipses, line crossings and distances. Arithmetic runs in long double
// (80-bit on x86-64); every result is a double.
#pragma once

namespace tx58 {

// x of (px, py) turned about (cx, cy) by ang radians (x axis towards y axis).
double RotateX(double px, double py, double cx, double cy, double ang);
// y of (px, py) turned about (cx, cy) by ang radians.
double RotateY(double px, double py, double cx, double cy, double ang);
// Both coordinates of (px, py) turned about (cx, cy) by ang radians.
void RotatePoint(double& ox, double& oy, double px, double py, double cx,
                 double cy, double ang);

// Distance between (x1, y1) and (x2, y2).
double PointDistance(double x1, double y1, double x2, double y2);

// Point at parameter angle t of the ellipse centred at (cx, cy) with semi-axes
// r and r*flat, tilted by rot; angles in radians.
void EllipsePoint(double& ox, double& oy, double cx, double cy, double r,
                  double flat, double rot, double t);
// As EllipsePoint, with rot and t in degrees.
void EllipsePointDeg(double& ox, double& oy, double cx, double cy, double r,
                     double flat, double rot, double t);

// Crossing of the ellipse's tangents at parameter angles sa and sa + da
// (radians); the centre when the tangents are parallel.
void TangentCorner(double& ox, double& oy, double cx, double cy, double r,
                   double flat, double rot, double sa, double da);

// Flatness of the inner edge of a ring of outer radius cr and flatness he
// whose width cr - ri is the same along both axes. ri must not be 0.
double InnerFlatness(double cr, double ri, double he);

// Crossing of line A (x1,y1)-(x2,y2) with line B (x3,y3)-(x4,y4): 0 when the
// lines are parallel (ox, oy untouched), 1 when the crossing lies on both
// segments, 2 otherwise (also when it is not a number).
int LineCross(double& ox, double& oy, double x1, double y1, double x2,
              double y2, double x3, double y3, double x4, double y4);

}  // namespace tx58
