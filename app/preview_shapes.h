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
#include "exchange/entity_kinds.h"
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
static_assert(AllKinds::index_of(kRunPoints) == kKindCount, "kRunPoints is no kind's code");

// One group of the picture: the entities of a kind that the run treats, or
// with off those it leaves out; name is its class.
struct Section {
  Kind kind = kRunPoints;
  std::string_view name;
  bool off = false;
  Style style = Style::Ends;
};

// Drawn<Kind>: how the picture draws a kind, one for every kind. name is its
// groups' class, style how they are written; faint and plain are the places
// (bottom to top, from 0) of its group of what the run leaves out and of its
// group of what it treats, -1 for none. A kind the run never looks at has
// one group and draws every entity in it; a kind with neither is not drawn.
template <class Kind>
struct Drawn;

struct NotDrawn {
  static constexpr std::string_view name = {};
  static constexpr Style style = Style::Strokes;
  static constexpr int faint = -1, plain = -1;
};
template <kind_name_text Name, Style S, int Faint, int Plain>
struct DrawnAs {
  static constexpr std::string_view name = Name.view();
  static constexpr Style style = S;
  static constexpr int faint = Faint, plain = Plain;
};

// Faint solids, solids, faint strokes, strokes, texts, the input's points,
// and the run's points over everything. Circles and dimensions are never
// treated, texts and points never faint; a linear solid is a thick stroke
// over the other solids.
template <>
struct Drawn<Sld2Kind> : DrawnAs<"sld2", Style::Solids, 0, 13> {};
template <>
struct Drawn<Sld3Kind> : DrawnAs<"sld3", Style::Solids, 1, 7> {};
template <>
struct Drawn<Sld4Kind> : DrawnAs<"sld4", Style::Solids, 2, 8> {};
template <>
struct Drawn<SldCKind> : DrawnAs<"sldc", Style::Solids, 3, 9> {};
template <>
struct Drawn<SldEKind> : DrawnAs<"slde", Style::Solids, 4, 10> {};
template <>
struct Drawn<SldOKind> : DrawnAs<"sldo", Style::Solids, 5, 11> {};
template <>
struct Drawn<SldGKind> : DrawnAs<"sldg", Style::Solids, 6, 12> {};
template <>
struct Drawn<CircleKind> : DrawnAs<"circle", Style::Strokes, 14, -1> {};
template <>
struct Drawn<DimKind> : DrawnAs<"dim", Style::Strokes, 15, -1> {};
template <>
struct Drawn<LineKind> : DrawnAs<"line", Style::Strokes, 16, 18> {};
template <>
struct Drawn<ArcKind> : DrawnAs<"arc", Style::Strokes, 17, 19> {};
template <>
struct Drawn<TextKind> : DrawnAs<"text", Style::Texts, -1, 20> {};
template <>
struct Drawn<PntKind> : DrawnAs<"pnt", Style::Dots, -1, 21> {};
template <>
struct Drawn<MarkKind> : DrawnAs<"pnt", Style::Dots, -1, 22> {};
template <>
struct Drawn<BlkKind> : NotDrawn {};  // a block is a reference, not a shape

// Whether the picture draws the kind at all.
template <class Kind>
inline constexpr bool kDrawn = Drawn<Kind>::faint >= 0 || Drawn<Kind>::plain >= 0;

// The groups, bottom to top: every kind's from its Drawn, then the run's
// points. Two groups in one place, or a place left empty, fail the build.
template <class... K>
consteval auto sections_of(KindList<K...>) {
  constexpr std::size_t n = (std::size_t{0} + ... + (Drawn<K>::faint >= 0)) +
                            (std::size_t{0} + ... + (Drawn<K>::plain >= 0)) + 1;
  std::array<Section, n> out{};
  std::array<bool, n> set{};
  auto put = [&](int at, Section s) {
    if (at < 0) return;
    const auto i = static_cast<std::size_t>(at);
    if (i + 1 >= n || set[i]) throw "two groups of the picture in one place, or a gap";
    out[i] = s;
    set[i] = true;
  };
  (put(Drawn<K>::faint, {K::code, Drawn<K>::name, true, Drawn<K>::style}), ...);
  (put(Drawn<K>::plain, {K::code, Drawn<K>::name, false, Drawn<K>::style}), ...);
  out[n - 1] = Section{kRunPoints, "end", false, Style::Ends};
  return out;
}
inline constexpr auto kSections = sections_of(AllKinds{});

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
  std::array<std::vector<std::size_t>, kKindCount> far_;  // by place in AllKinds, sorted

  void measure();
};

}  // namespace tx58::preview
