// The picture's shapes: which entities of a run it draws, in which groups and
// in which order, and each one's outline, apart from how outlines are written
// (preview_svg.cpp). Every entity kind the picture knows is named here and in
// preview_shapes.cpp, nowhere else.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "endpoints/extract.h"
#include "exchange/jgdata.h"

namespace tx58::preview {

inline constexpr double kDeg = std::numbers::pi / 180;

// A tilted ellipse as the geometry takes it: radius r along its own x axis,
// flatness flat, tilt rot in radians.
struct Ellipse {
  double cx, cy, r, flat, rot;
  // The point at parameter t (radians).
  void at(double t, double& x, double& y) const;
};

// Where an entity's outline goes, one call per piece, in drawing coordinates.
class ShapeSink {
 public:
  virtual void move(double x, double y) = 0;
  virtual void line(double x, double y) = 0;
  // Along e from parameter t0 to t1 (at most a half turn) to (x, y).
  virtual void arc(const Ellipse& e, double t0, double t1, double x, double y) = 0;
  virtual void close() = 0;
  // A point's mark at (x, y).
  virtual void dot(double x, double y) = 0;
  // A text with characters size high.
  virtual void text(const TJwwEntText& t, double size) = 0;
  // The solid's colour as 0xRRGGBB, given before its outline.
  virtual void colour(std::uint32_t rgb) = 0;

  bool ok = true;  // false: the entity cannot be drawn and is left out

 protected:
  ~ShapeSink() = default;
};

// How a group is written: subpaths of strokes, one path per solid, one
// element per text, or marks at exact points (the input's or the run's).
enum class Style { Strokes, Solids, Texts, Dots, Ends };

// What the entities of one group are: an entity kind code (EntKind), or
// kRunPoints for the points the run emits; opaque to the writing.
using Kind = int;
inline constexpr Kind kRunPoints = 0;

// One group of the picture: the entities of a kind that the run treats, or
// with off those it leaves out; name is its class.
struct Section {
  Kind kind;
  std::string_view name;
  bool off;
  Style style;
};

// The groups, bottom to top.
extern const std::array<Section, 24> kSections;

// The smallest box around a drawing; any is false while it is empty.
struct Extent {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
};

// The entities of one run as the picture draws them. jg must outlive it.
class Shapes {
 public:
  // Runs the extraction for the points the run emits.
  Shapes(const TJGdata& jg, const GaibuChoices& c);

  // Entities of kind k.
  std::size_t count(Kind k) const;
  // Whether the run treats entity i of kind k: the extraction's own tests.
  bool treated(Kind k, std::size_t i) const;
  // The outline of entity i of kind k.
  void draw(Kind k, std::size_t i, ShapeSink& s) const;
  // Every corner, arc end and arc extreme of the entities whose numbers are
  // all finite, and the points the run emits; none of those left out (far).
  Extent extent() const { return extent_; }
  // Whether entity i of kind k has a point beyond what a browser can draw:
  // drawn, it would blank the whole picture, so it is left out.
  bool far(Kind k, std::size_t i) const;
  // How many entities are left out so.
  std::size_t far_count() const;
  // Number of points the run emits.
  std::size_t points() const { return ends_.size(); }

 private:
  const TJGdata& jg_;
  const GaibuChoices c_;
  const std::vector<T1pField> ends_;
  Extent extent_;
  std::array<std::vector<std::size_t>, 16> far_;  // by kind code, sorted

  void Measure();
};

}  // namespace tx58::preview
