// mirror_all and text_box: what a mirrored record must keep (its curve, its end
// points, a readable text in the mirror image of its box), measured against a
// reflection worked out here by the textbook formula.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "endpoints/choices.h"
#include "exchange/entity_kinds.h"
#include "exchange/geometry_ops.h"
#include "geometry/geometry.h"
#include "tests/reader_support.h"

namespace tx58 {
namespace {

using testing_support::read_text;

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

std::ostream& operator<<(std::ostream& o, const Point& p) { return o << '(' << p.x << ", " << p.y << ')'; }

struct MirrorLine {
  const char* why;
  double x1, y1, x2, y2;
  bool exact;  // along an axis or at 45 degrees: dyadic inputs give exact images
};

const MirrorLine kLines[] = {
    {"x = 5", 5, 0, 5, 1, true},
    {"x = 5, drawn downwards", 5, 1, 5, -7, true},
    {"y = -3", 0, -3, 1, -3, true},
    {"y = x + 1", 0, 1, 2, 3, true},
    {"y = 1 - x", 0, 1, 2, -1, true},
    {"30 degrees through (1, 2)", 1, 2, 1 + std::sqrt(3.0), 3, false},
    {"any line", -2, 7, 3.7, -1.1, false},
};

// The image of p: twice the foot of p on the line, less p.
Point reflected(const MirrorLine& m, Point p) {
  using ld = long double;
  const ld dx = static_cast<ld>(m.x2) - m.x1, dy = static_cast<ld>(m.y2) - m.y1;
  const ld t = ((p.x - static_cast<ld>(m.x1)) * dx + (p.y - static_cast<ld>(m.y1)) * dy) /
               (dx * dx + dy * dy);
  return {static_cast<double>(2 * (m.x1 + t * dx) - p.x),
          static_cast<double>(2 * (m.y1 + t * dy) - p.y)};
}

bool mirror(TJGdata& d, const MirrorLine& m) { return mirror_all(d, m.x1, m.y1, m.x2, m.y2); }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Exactly equal on exact lines, within 1e-12 of the drawing's size on others.
void expect_at(const MirrorLine& m, Point got, Point want) {
  if (m.exact) {
    EXPECT_EQ(got.x, want.x) << got << " want " << want;
    EXPECT_EQ(got.y, want.y) << got << " want " << want;
  } else {
    EXPECT_LT(distance(got, want), 1e-12 * 20) << got << " want " << want;
  }
}

// A record's positions in for_each_position's order (a dimension: its line's).
template <class R>
std::vector<Point> positions(R& r) {
  std::vector<Point> p;
  if constexpr (std::is_same_v<std::remove_const_t<R>, TJwwEntDim>) {
    for_each_position(r.lin, [&](double x, double y) { p.push_back({x, y}); });
  } else {
    for_each_position(r, [&](double x, double y) { p.push_back({x, y}); });
  }
  return p;
}

// One record of every kind but texts, at dyadic places; the dimension's text
// is checked with the texts.
constexpr std::u16string_view kShapes =
    u"1.5 2 -3 4.25\n"
    u"ci 2 3 4\n"
    u"ci 1 -2 3 10 100 0.5 30\n"
    u"pt 3 4\n"
    u"pt -1 6 1.5 30 3\n"
    u"msg\n0.5 0 10 2\ncs 5 1 2 0 \"10\n"
    u"BL 4 -5 door\n"
    u"sl 0.25 0 1 1\n"
    u"sl 0 0 2 1 1 3\n"
    u"sl 0 0 2 0 3 2 0 2\n"
    u"sc 1 2 3 0.5 0.3 0.2 1 0\n"
    u"se -1 2 3 0.5 0.3 0.2 1 1\n"
    u"so 1 -2 3 0.5 0.3 0.2 1 1.5\n"
    u"sg 1 2.5 3 0.5 0.3 0.2 1 1.5\n";

// Every position of every kind goes to its image; kinds without angles
// change nothing else (a marker keeps its angle, a block its name).
TEST(MirrorTest, PositionsGoToTheirImages) {
  for (const MirrorLine& m : kLines) {
    SCOPED_TRACE(m.why);
    const auto before = read_text(kShapes);
    auto d = read_text(kShapes);
    ASSERT_TRUE(mirror(*d, m));
    for_each_kind([&](auto kind) {
      using K = decltype(kind);
      SCOPED_TRACE(std::string(K::name()));
      if constexpr (!std::is_same_v<K, TextKind>) {
        ASSERT_EQ(kind.held(*d), 1u);
        auto& got = kind.records(*d)[0];
        const auto& old = kind.records(*before)[0];
        const std::vector<Point> from = positions(old), to = positions(got);
        ASSERT_EQ(from.size(), to.size());
        for (std::size_t i = 0; i < from.size(); ++i) expect_at(m, to[i], reflected(m, from[i]));
        if constexpr (!requires { got.ka; } && !std::is_same_v<K, DimKind>) {
          std::size_t i = 0;
          for_each_position(got, [&](double& x, double& y) { x = from[i].x, y = from[i++].y; });
          EXPECT_EQ(got, old);
        }
      }
    });
  }
}

// The arc's end points by the run's own rule.
std::vector<Point> arc_ends(const TJwwEntArc& a) {
  std::vector<Point> p;
  Treated<ArcKind>::for_each_end(a, [&](double x, double y) { p.push_back({x, y}); });
  return p;
}

Point arc_middle(const TJwwEntArc& a) {
  Point p;
  EllipsePointDeg(p.x, p.y, a.cx, a.cy, a.cr, a.he, a.ka, a.sa + arc_sweep(a) / 2);
  return p;
}

// The mirrored arc is the image of the arc: its start is the image of the old
// end and the other way round, the middle of its sweep the image of the old
// middle; angles stay in [0, 360).
TEST(MirrorTest, ArcsRunFromTheImageOfTheirEnd) {
  struct Case {
    const char* why;
    TJwwEntArc a;
  };
  const Case cases[] = {
      {"quarter circle", {{}, 1, 2, 3, 0, 90, 1, 0}},
      {"tilted elliptic arc", {{}, -1, 2, 4, 20, 250, 0.4, 35}},
      {"across 0 degrees, tilted back", {{}, 3, -2, 2, 300, 40, 0.7, -20}},
      {"tilt beyond a turn", {{}, 0, 0, 1, 10, 80, 0.5, 400}},
      {"negative angles", {{}, 2, 2, 5, -100, -10, 0.3, -95}},
  };
  for (const MirrorLine& m : kLines) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << m.why << ", " << c.why);
      TJGdata d;
      d.A_Arc(c.a.cx, c.a.cy, c.a.cr, c.a.sa, c.a.ea, c.a.he, c.a.ka);
      const TJwwEntArc old = d.EntArc[0];
      ASSERT_TRUE(mirror(d, m));
      const TJwwEntArc& got = d.EntArc[0];
      const std::vector<Point> from = arc_ends(old), to = arc_ends(got);
      EXPECT_LT(distance(to[0], reflected(m, from[1])), 1e-12);
      EXPECT_LT(distance(to[1], reflected(m, from[0])), 1e-12);
      EXPECT_LT(distance(arc_middle(got), reflected(m, arc_middle(old))), 1e-12);
      EXPECT_NEAR(arc_sweep(got), arc_sweep(old), 1e-11);
      EXPECT_EQ(got.cr, old.cr);
      EXPECT_EQ(got.he, old.he);
      for (const double angle : {got.sa, got.ea, got.ka}) {
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 360);
      }
    }
  }
}

// A full circle or ellipse stays full (equal angles), its centre mirrored.
TEST(MirrorTest, FullArcsStayFull) {
  for (const MirrorLine& m : kLines) {
    SCOPED_TRACE(m.why);
    TJGdata d;
    d.A_Arc(1, 2, 3, 30, 30, 0.5, 10);
    d.A_Arc(1, 2, 3, 0, 360, 0.5, 10);
    ASSERT_TRUE(mirror(d, m));
    for (const TJwwEntArc& a : {d.EntArc[0], d.EntArc[1]}) {
      EXPECT_EQ(a.sa, a.ea);
      EXPECT_EQ(arc_sweep(a), 360);
      expect_at(m, {a.cx, a.cy}, reflected(m, {1, 2}));
    }
  }
}

template <class K, class R>
std::vector<Point> solid_ends(const R& r) {
  std::vector<Point> p;
  Treated<K>::for_each_end(r, [&](double x, double y) { p.push_back({x, y}); });
  return p;
}

Point solid_middle(const TJwwEntSldC& r) {
  Point p;
  EllipsePoint(p.x, p.y, r.cx, r.cy, r.cr, r.he, r.ka, r.sa + r.da / 2);
  return p;
}

Point solid_middle(const TJwwEntSldD& r) {
  Point p;
  EllipsePoint(p.x, p.y, r.cx, r.cy, r.cr, r.he, r.ka, r.sa + r.da / 2);
  return p;
}

// Arc-shaped solids (radians): every end point the run finds, the centre and
// the tangents' crossing included, is the image of the old one, the start and
// end of each edge swapped; the middle of the sweep the image of the old middle.
TEST(MirrorTest, ArcSolidsKeepTheirEndPoints) {
  const std::u16string_view inputs[] = {
      u"sc 1 2 3 0.5 0.3 0.2 1 0\n",     // with its centre
      u"sc 1 2 3 0.5 0.3 2.3 -2 -1\n",   // clockwise, with the tangents' crossing
      u"sc -4 1 2 1 -0.7 5 1.5 7\n",     // circular, no third point
      u"se 1 2 3 0.25 1.1 -0.4 2.5 1\n",
      u"so 1 -2 3 0.5 0.3 0.2 1 1.5\n",
      u"sg 1 2.5 3 0.5 0.3 4 -1.2 1.5\n",
      u"sg 1 2.5 3 0.5 0.3 4 1.2 0\n",   // inner edge shrunk to the centre
  };
  for (const MirrorLine& m : kLines) {
    for (const std::u16string_view input : inputs) {
      SCOPED_TRACE(testing::Message() << m.why << ", " << std::string(input.begin(), input.end() - 1));
      const auto before = read_text(input);
      auto d = read_text(input);
      ASSERT_TRUE(mirror(*d, m));
      int seen = 0;
      for_each_kind([&](auto kind) {
        using K = decltype(kind);
        if constexpr (requires(typename K::record_type r) { r.da; }) {
          if (kind.held(*d) == 0) return;
          ++seen;
          const auto& old = kind.records(*before)[0];
          const auto& got = kind.records(*d)[0];
          std::vector<Point> want = solid_ends<K>(old);
          for (Point& p : want) p = reflected(m, p);
          for (std::size_t i = 0; i + 1 < want.size(); i += 2) std::swap(want[i], want[i + 1]);
          const std::vector<Point> to = solid_ends<K>(got);
          ASSERT_EQ(to.size(), want.size());
          for (std::size_t i = 0; i < to.size(); ++i) {
            EXPECT_LT(distance(to[i], want[i]), 1e-12 * 10) << i << ": " << to[i] << " want " << want[i];
          }
          EXPECT_LT(distance(solid_middle(got), reflected(m, solid_middle(old))), 1e-12 * 10);
          EXPECT_EQ(got.da, old.da);
          EXPECT_EQ(got.cr, old.cr);
          EXPECT_EQ(got.he, old.he);
          if constexpr (requires { got.ri; }) {
            EXPECT_EQ(got.ri, old.ri);
          } else {
            EXPECT_EQ(got.fl, old.fl);
          }
        }
      });
      EXPECT_EQ(seen, 1);
    }
  }
}

std::vector<Point> corners(const TextBox& b) {
  return {{b.x[0], b.y[0]}, {b.x[1], b.y[1]}, {b.x[2], b.y[2]}, {b.x[3], b.y[3]}};
}

// Texts and dimension texts read forwards in the mirror image of their box:
// its corners are the images of the old ones (as a set), the direction keeps
// its length and turns by less than a right angle from the old one.
TEST(MirrorTest, TextsReadForwardsInTheirMirroredBox) {
  const std::u16string_view inputs[] = {
      u"ch 1 2 3 0 \"abc\n",            // along x
      u"ch 1 2 3 4 \"漢字ab\n",         // tilted
      u"ch 0 0 0 -2 \"xyz\n",           // downwards
      u"ch 5 5 -1 -1 \"ｱｲｳ\n",          // backwards at 45 degrees
      u"cv 2 -1 0.3 2 \"縦書き\n",      // steep
      u"msg\n0 0 10 0\ncs 5 1 2 0 \"10\n",
      u"msg\n0 0 3 4\ncs 1 1 -0.6 0.8 \"5.00\n",
  };
  // Sizes are sheet millimetres: without "bz" the box in the drawing's units
  // is the layer group's scale times as large.
  const struct {
    std::u16string_view header;
    double scale;
  } units[] = {
      {u"", 1},
      {u"hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n", 50},
      {u"hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nbz\n", 1},
  };
  for (const auto& unit : units)
  for (const MirrorLine& m : kLines) {
    for (const std::u16string_view input : inputs) {
      SCOPED_TRACE(testing::Message() << m.why << ", " << int(input.size()) << ", scale "
                                      << unit.scale);
      const std::u16string text =
          std::u16string(unit.header) + u"cn0 2 5 0.5 1\n" + std::u16string(input);
      const auto before = read_text(text);
      auto d = read_text(text);
      ASSERT_TRUE(mirror(*d, m));
      const bool dim = d->EntDimN == 1;
      const TJwwEntText& old = dim ? before->EntDim[0].txt : before->EntText[0];
      const TJwwEntText& got = dim ? d->EntDim[0].txt : d->EntText[0];
      ASSERT_EQ(old.mh, 5);
      ASSERT_EQ(text_box(*before, old).height, 5 * unit.scale);
      ASSERT_EQ(text_box(*before, old).length, text_box(old).length * unit.scale);
      std::vector<Point> want = corners(text_box(*before, old));
      for (Point& p : want) p = reflected(m, p);
      const std::vector<Point> to = corners(text_box(*d, got));
      for (const Point& p : want) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Point& q : to) nearest = std::min(nearest, distance(p, q));
        EXPECT_LT(nearest, 1e-12 * 20) << p;
      }
      for (const Point& q : to) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Point& p : want) nearest = std::min(nearest, distance(p, q));
        EXPECT_LT(nearest, 1e-12 * 20) << q;
      }
      EXPECT_NEAR(std::hypot(got.x2, got.y2), std::hypot(old.x2, old.y2), 1e-15 * 8);
      EXPECT_GE(got.x2 * old.x2 + got.y2 * old.y2, -1e-12);
      EXPECT_EQ(got.st, old.st);
      EXPECT_EQ(got.mw, old.mw);
    }
  }
}

// A text of no direction is laid out along (1, 0); lines along an axis
// mirror that box into one of the same kind, and the direction stays none.
TEST(MirrorTest, ATextOfNoDirectionStaysWithoutOne) {
  for (const MirrorLine& m : {kLines[0], kLines[2]}) {
    SCOPED_TRACE(m.why);
    auto d = read_text(u"ch 1 2 0 0 \"ab\n");
    const TJwwEntText old = d->EntText[0];
    ASSERT_TRUE(mirror(*d, m));
    const TJwwEntText& got = d->EntText[0];
    EXPECT_EQ(got.x2, 0);
    EXPECT_EQ(got.y2, 0);
    std::vector<Point> want = corners(text_box(old)), to = corners(text_box(got));
    for (Point& p : want) p = reflected(m, p);
    for (const Point& p : want) {
      bool found = false;
      for (const Point& q : to) found = found || (q.x == p.x && q.y == p.y);
      EXPECT_TRUE(found) << p;
    }
  }
}

// Lines along an axis or at 45 degrees give exact numbers: the image of x in
// x = 5 is 10 - x, a tilt 180 - ka; angles that leave [0, 360) are folded by
// exact sums and -0 is written as 0.
TEST(MirrorTest, AxisLinesGiveExactNumbers) {
  const std::u16string_view input =
      u"1.25 3 7 -2\n"
      u"ci 1 2 3 0 90 0.5 30\n"
      u"sc 1 2 3 0.5 0.25 0.5 1 0\n"
      u"ch 1 2 2 0 \"abc\n";  // Mojisyu 1: 3 wide, 3 high: 4.5 long
  struct Case {
    MirrorLine m;
    TJwwEntLine line;
    double arc_cx, arc_cy, sa, ea, ka;
    double solid_ka, solid_sa;
    double text_x, text_y, text_dx, text_dy;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      // Across the text: it keeps reading rightwards, from the image of its end.
      {kLines[0], {{}, 0, 8.75, 3, 3, -2}, 9, 2, 270, 0, 150, pi - 0.25, -1.5, 4.5, 2, 2, 0},
      // Along the text: it starts at the image of its top-left corner.
      {kLines[2], {{}, 0, 1.25, -9, 7, -4}, 1, -8, 270, 0, 330, -0.25, -1.5, 1, -11, 2, 0},
      // At right angles either way would do: the image of the direction wins.
      {kLines[3], {{}, 0, 2, 2.25, -3, 8}, 1, 2, 270, 0, 60, pi / 2 - 0.25, -1.5, 4, 2, 0, 2},
      {kLines[4], {{}, 0, -2, -0.25, 3, -6}, -1, 0, 270, 0, 240, -pi / 2 - 0.25, -1.5, -4, 0, 0,
       -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m.why);
    auto d = read_text(input);
    ASSERT_TRUE(mirror(*d, c.m));
    const TJwwEntLine& l = d->EntLine[0];
    EXPECT_EQ(Point(l.x1, l.y1), Point(c.line.x1, c.line.y1));
    EXPECT_EQ(Point(l.x2, l.y2), Point(c.line.x2, c.line.y2));
    const TJwwEntArc& a = d->EntArc[0];
    EXPECT_EQ(a.cx, c.arc_cx);
    EXPECT_EQ(a.cy, c.arc_cy);
    EXPECT_EQ(a.sa, c.sa);
    EXPECT_EQ(a.ea, c.ea);
    EXPECT_FALSE(std::signbit(a.ea));
    EXPECT_EQ(a.ka, c.ka);
    EXPECT_EQ(d->EntSldC[0].ka, c.solid_ka);
    EXPECT_EQ(d->EntSldC[0].sa, c.solid_sa);
    const TJwwEntText& t = d->EntText[0];
    EXPECT_EQ(t.x1, c.text_x);
    EXPECT_EQ(t.y1, c.text_y);
    EXPECT_EQ(t.x2, c.text_dx);
    EXPECT_EQ(t.y2, c.text_dy);
    EXPECT_FALSE(t.x2 == 0 && std::signbit(t.x2));  // never -0
    EXPECT_FALSE(t.y2 == 0 && std::signbit(t.y2));
  }
}

// Every record of every kind twice, at dyadic places.
constexpr std::u16string_view kEveryKind =
    u"1.5 2 -3 4.25\n"
    u"ci 2 3 4\n"
    u"ci 1 -2 3 10 100 0.5 30\n"
    u"ci 1 -2 3 250 20 0.25 200\n"
    u"ch 1 2 2 0 \"abc\n"
    u"ch 1 2 0 -4 \"漢字\n"
    u"pt 3 4\n"
    u"pt -1 6 1.5 30 3\n"
    u"msg\n0.5 0 10 2\ncs 5 1 2 0 \"10\n"
    u"BL 4 -5 door\n"
    u"sl 0.25 0 1 1\n"
    u"sl 0 0 2 1 1 3\n"
    u"sl 0 0 2 0 3 2 0 2\n"
    u"sc 1 2 3 0.5 0.25 0.5 1 0\n"
    u"se -1 2 3 0.5 0 -0.5 2 1\n"
    u"so 1 -2 3 0.5 1 0.5 -1 1.5\n"
    u"sg 1 2.5 3 0.5 0.5 0 2 1.5\n";

// Twice in the same line along an axis or at 45 degrees gives every record back.
TEST(MirrorTest, TwiceInAnAxisLineGivesEveryRecordBack) {
  for (const MirrorLine& m : kLines) {
    if (!m.exact) continue;
    SCOPED_TRACE(m.why);
    const auto before = read_text(kEveryKind);
    auto d = read_text(kEveryKind);
    ASSERT_TRUE(mirror(*d, m));
    ASSERT_TRUE(mirror(*d, m));
    for_each_kind([&](auto kind) {
      SCOPED_TRACE(std::string(kind.name()));
      ASSERT_EQ(kind.held(*d), kind.held(*before));
      for (std::size_t i = 0; i < kind.held(*d); ++i) {
        EXPECT_EQ(kind.records(*d)[i], kind.records(*before)[i]) << i;
      }
    });
  }
}

// Reflecting by plain arithmetic gives the same bits in both builds (Linux
// and Windows run this table alike); only a general line's tilt, from atan2l,
// is left out.
TEST(MirrorTest, TheSameBitsInEveryBuild) {
  TJGdata d;
  d.read_temp_text(
      u"cn0 2 5 0.5 1\n0.1 0.2 3.3 -4.4\nci 1 -2 3 10 100 0.5 30\nsc 1 2 3 0.5 0.3 0.2 1 0\n"
      u"ch 1 2 3 4 \"漢字ab\n");
  ASSERT_TRUE(mirror_all(d, -2, 7, 3.7, -1.1));
  const TJwwEntLine& l = d.EntLine[0];
  const TJwwEntArc& a = d.EntArc[0];
  const TJwwEntSldC& s = d.EntSldC[0];
  const TJwwEntText& t = d.EntText[0];
  const TextBox b = text_box(t);
  struct Case {
    const char* what;
    double got, want;
  };
  const Case cases[] = {
      {"line x1", l.x1, 0x1.d88b09dd3d88bp+1},
      {"line y1", l.y1, 0x1.5d1f78b821d2p+1},
      {"line x2", l.x2, 0x1.bc3e00f07fc3fp+2},
      {"line y2", l.y2, -0x1.d66dea648566dp+0},
      {"arc cx", a.cx, 0x1.5d5b98a919d5cp+2},
      {"arc cy", a.cy, 0x1.233ab7315233bp+0},
      {"arc sa", a.sa, 260},
      {"arc ea", a.ea, 350},
      {"solid cx", s.cx, 0x1.b18e539c6b18fp+0},
      {"solid cy", s.cy, 0x1.3e793061b3e79p+1},
      {"solid sa", s.sa, -1.2},
      {"text x1", t.x1, -0x1.5e4c186cf9e4cp+2},
      {"text y1", t.y1, 0x1.1ca738d631ca6p-2},
      {"text x2", t.x2, 0x1.31ca738d631cap+2},
      {"text y2", t.y2, 0x1.793061b3e7931p+0},
      {"box length", b.length, 7.5},
      {"box x1", b.x[1], 0x1.b18e539c6b18ep+0},
      {"box y1", b.y[1], 0x1.3e793061b3e7ap+1},
      {"box x2", b.x[2], 0x1.c2ef8f441c2e6p-3},
      {"box y2", b.y[2], 0x1.d1070bbe3d107p+2},
      {"box x3", b.x[3], -0x1.bc9830d9f3c98p+2},
      {"box y3", b.y[3], 0x1.4394e71ac6395p+2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(a.ka, 0x1.b88969e79b363p+7);
  EXPECT_EQ(s.ka, -0x1.1b8af38594005p+1);
}

// A mirror line needs two finite points further apart than the tolerance;
// without one nothing changes.
TEST(MirrorTest, NeedsTwoDistinctFinitePoints) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* why;
    double x1, y1, x2, y2;
    bool ok;
  };
  const Case cases[] = {
      {"one point", 1, 1, 1, 1, false},
      {"within the tolerance", 0, 0, 1e-11, 0, false},
      {"within it, slanting", 3, 3, 3 + 6e-11, 3 + 6e-11, false},
      {"1e-10 apart: a double of 1e-10 lies just beyond it", 0, 0, 0, 1e-10, true},
      {"a number not a number", 0, 0, nan, 1, false},
      {"an infinite point", 0, 0, 1, inf, false},
      {"an infinite start", -inf, 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto before = read_text(kEveryKind);
    auto d = read_text(kEveryKind);
    EXPECT_EQ(mirror_all(*d, c.x1, c.y1, c.x2, c.y2), c.ok);
    if (c.ok) continue;
    for_each_kind([&](auto kind) {
      for (std::size_t i = 0; i < kind.held(*d); ++i) {
        EXPECT_EQ(kind.records(*d)[i], kind.records(*before)[i]) << kind.name() << ' ' << i;
      }
    });
  }
}

TEST(TextBoxTest, LengthCountsHalfAndFullWidthCharacters) {
  struct Case {
    const char* why;
    std::u16string st;
    double mw, md, length;
  };
  const Case cases[] = {
      {"ASCII: half width each", u"abc", 2, 0.5, 3 + 2 * 0.5},
      {"a space and a tilde are half width", u" ~", 2, 0, 2},
      {"Japanese: full width", u"漢字", 2, 0, 4},
      {"half-width katakana, first to last", u"｡ｰﾟ", 2, 0.25, 3 + 2 * 0.25},
      {"just past the half-width katakana: full", u"\uFFA0", 2, 0, 2},
      {"the ideographic space is full width", u"\u3000", 2, 0, 2},
      {"mixed", u"a漢ｱ", 4, 1, 2 + 4 + 2 + 2 * 1},
      {"a surrogate pair is one character", u"\U00020BB7", 2, 1, 2},
      {"a lone surrogate counts as one full", u"a\xD842", 2, 1, 1 + 2 + 1},
      {"control characters count nothing", u"a\tb\r\x7F\x85", 2, 1, 1 + 1 + 1},
      {"one character: no spacing", u"a", 2, 7, 1},
      {"empty: no length, not -md", u"", 2, 3, 0},
      {"only controls: none either", u"\n", 2, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJwwEntText t;
    t.st = c.st;
    t.mw = c.mw;
    t.mh = 3;
    t.md = c.md;
    t.x2 = 1;
    const TextBox b = text_box(t);
    EXPECT_EQ(b.length, c.length);
    EXPECT_EQ(b.height, 3);
  }
}

TEST(TextBoxTest, CornersFollowTheDirection) {
  struct Case {
    const char* why;
    double dx, dy;
    Point want[4];
  };
  // From (1, 2), 4 long ("ab", mw 4), 3 high.
  const Case cases[] = {
      {"along x", 1, 0, {{1, 2}, {5, 2}, {5, 5}, {1, 5}}},
      {"a longer vector: the same box", 7, 0, {{1, 2}, {5, 2}, {5, 5}, {1, 5}}},
      {"upwards: the top lies to the left", 0, 2, {{1, 2}, {1, 6}, {-2, 6}, {-2, 2}}},
      {"leftwards: the top lies below", -1, 0, {{1, 2}, {-3, 2}, {-3, -1}, {1, -1}}},
      {"3-4-5", 3, 4, {{1, 2}, {3.4, 5.2}, {1, 7}, {-1.4, 3.8}}},
      {"no direction counts as along x", 0, 0, {{1, 2}, {5, 2}, {5, 5}, {1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJwwEntText t;
    t.st = u"ab";
    t.mw = 4;
    t.mh = 3;
    t.md = 0;
    t.x1 = 1;
    t.y1 = 2;
    t.x2 = c.dx;
    t.y2 = c.dy;
    const TextBox b = text_box(t);
    EXPECT_EQ(b.length, 4);
    for (int k = 0; k < 4; ++k) {
      EXPECT_LT(distance({b.x[k], b.y[k]}, c.want[k]), 1e-14) << k;
    }
  }
}

}  // namespace
}  // namespace tx58
