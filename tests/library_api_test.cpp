// The additions for tools built on the library: the bulk writers' cancel
// report with a cancel test of the caller's, attribute access for any entry,
// lengths, bounds and whole-selection transforms, the check of values the
// writer passes on unchecked, and the command line as paths.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "exchange/check.h"
#include "reader_support.h"
#include "exchange/entity_kinds.h"
#include "exchange/geometry_ops.h"
#include "exchange/jgdata.h"
#include "platform/args.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::Lines;

using testing_support::lines_of;

// 250 points on layer group 5, then three curves of two lines each; the
// host's layer group is 0 and the input asked for sheet units.
std::unique_ptr<TJGdata> points_and_curves() {
  auto d = std::make_unique<TJGdata>();
  d->Zusun = true;
  d->A_LGrp(5);
  for (int i = 0; i < 250; ++i) d->A_Ten(i, 0);
  for (int i = 0; i < 6; ++i) d->A_Line(0, 0, i + 1, 1);
  for (int i = 0; i < 6; ++i) d->EntLine[static_cast<std::size_t>(i)].CrvNo = 1 + i / 2;
  return d;
}

TEST(BulkCancelTest, ReportsTheCancelAndAsksOnlyTheCallersTest) {
  struct Case {
    const char* why;
    int fire_at;  // call of the cancel test that answers true, 0 for never
    bool curves;
    int want_calls;
    bool want_written;
  };
  const Case cases[] = {
      {"never cancelled: asked at 0, 100, 200", 0, false, 3, true},
      {"cancelled at position 0", 1, false, 1, false},
      {"cancelled at position 200", 3, false, 3, false},
      {"never cancelled with curves: once more per curve", 0, true, 6, true},
      {"cancelled in the first pass", 2, true, 2, false},
      {"cancelled before the last curve", 6, true, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto d = points_and_curves();
    d->S_Init();
    d->S_Comment(u"the caller's own line");
    int calls = 0;
    const auto cancel = [&] { return ++calls == c.fire_at; };
    const bool written = c.curves ? d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, cancel)
                                  : d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, cancel);
    EXPECT_EQ(written, c.want_written);
    EXPECT_EQ(calls, c.want_calls);
    if (!c.want_written) {
      // Not "hq": the restore lines of the host's layer group and layer.
      EXPECT_EQ(lines_of(*d), (Lines{u"lg0", u"ly0"}));
    } else {
      EXPECT_EQ(d->t_Mem[1], u"bz");
    }
  }
}

// The old overloads write what the new ones write when the cancel test never
// fires (no key is held on a test machine).
TEST(BulkCancelTest, DefaultOverloadsWriteTheSameLines) {
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(testing::Message() << "curves " << curves);
    auto by_key = points_and_curves();
    by_key->S_Init();
    if (curves)
      by_key->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    else
      by_key->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);

    auto given = points_and_curves();
    given->S_Init();
    const auto never = [] { return false; };
    if (curves)
      given->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never);
    else
      given->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never);
    EXPECT_EQ(lines_of(*given), lines_of(*by_key));
  }
}

TEST(EntityAttrTest, GivesTheAttributeOfAnyKindOrNothing) {
  TJGdata d;
  d.read_temp_text(u"lg2\nly3\nlc4\n0 0 1 1\nly5\nci 0 0 5\nly6\nsl 0 0 1 0 1 1\nly7\n"
                 u"ch 0 0 1 0 \"text\n");
  struct Case {
    const char* why;
    TJwwEntNo e;
    int want_lay;  // -1: no record
  };
  const Case cases[] = {
      {"line", {kKindLine, 0}, 3},         {"circle", {kKindCircle, 0}, 5},
      {"solid", {kKindSld3, 0}, 6},        {"text", {kKindText, 0}, 7},
      {"beyond the count", {kKindLine, 1}, -1}, {"no kind", {0, 0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const TJwwEntAttr* at = entity_attr(static_cast<const TJGdata&>(d), c.e);
    if (c.want_lay < 0) {
      EXPECT_EQ(at, nullptr);
    } else {
      ASSERT_NE(at, nullptr);
      EXPECT_EQ(at->Lay, c.want_lay);
      EXPECT_EQ(at->LGrp, 2);
    }
  }
  // Through the non-const overload the attribute can be changed in place.
  entity_attr(d, d.EntNo[1])->Col = 9;
  EXPECT_EQ(d.EntCirc[0].att.Col, 9);
}

TEST(GeometryOpsTest, Lengths) {
  EXPECT_DOUBLE_EQ(line_length({{}, 0, 1, 1, 4, 5}), 5.0);
  struct Case {
    const char* why;
    TJwwEntArc a;
    double sweep, length;
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"quarter circle", {{}, 0, 0, 2, 0, 90, 1, 0}, 90, pi},
      {"across 0 degrees", {{}, 0, 0, 1, 350, 10, 1, 0}, 20, pi / 9},
      {"equal angles: a full circle", {{}, 0, 0, 1, 30, 30, 1, 0}, 360, 2 * pi},
      {"0 to 360: a full circle", {{}, 0, 0, 1, 0, 360, 1, 0}, 360, 2 * pi},
      {"negative radius: its length", {{}, 0, 0, -1, 0, 180, 1, 0}, 180, pi},
      // Perimeter of the ellipse with semi-axes 1 and 0.5 (complete elliptic integral).
      {"full ellipse", {{}, 5, 5, 1, 0, 360, 0.5, 30}, 360, 4.844224110273838},
      {"half of it, tilted", {{}, 0, 0, 1, 0, 180, 0.5, 77}, 180, 4.844224110273838 / 2},
      // Semi-axes 2 and 0.2: a quarter between the ends of both axes.
      {"flat quarter", {{}, 0, 0, 2, 0, 90, 0.1, 0}, 90, 8.127948360201792 / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_DOUBLE_EQ(arc_sweep(c.a), c.sweep);
    EXPECT_NEAR(arc_length(c.a), c.length, 1e-12 * c.length);
  }
  EXPECT_TRUE(std::isnan(arc_length({{}, 0, 0, 1, 0, std::numeric_limits<double>::infinity(), 0.5, 0})));
}

TEST(GeometryOpsTest, selection_bounds) {
  struct Case {
    const char* why;
    std::u16string_view input;
    Bounds want;
  };
  const Case cases[] = {
      {"nothing held", u"", {}},
      {"a line", u"-1 2 3 -4\n", {-1, -4, 3, 2, false}},
      {"a circle reaches beyond its centre", u"ci 10 20 5\n", {5, 15, 15, 25, false}},
      {"an arc 0..90 only its quarter", u"ci 0 0 2 0 90 1 0\n", {0, 0, 2, 2, false}},
      {"an arc 45..135 over its top", u"ci 0 0 2 45 135 1 0\n",
       {-std::sqrt(2.0), std::sqrt(2.0), std::sqrt(2.0), 2, false}},
      {"an ellipse tilted by 90 degrees", u"ci 0 0 4 0 360 0.5 90\n", {-2, -4, 2, 4, false}},
      {"a text counts by its start", u"ch 7 8 100 0 \"long text\n", {7, 8, 7, 8, false}},
      {"a point and a solid", u"pt 9 9\nsl 0 0 1 0 1 1\n", {0, 0, 9, 9, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.read_temp_text(c.input);
    const Bounds b = selection_bounds(d);
    EXPECT_EQ(b.empty, c.want.empty);
    EXPECT_NEAR(b.x1, c.want.x1, 1e-12);
    EXPECT_NEAR(b.y1, c.want.y1, 1e-12);
    EXPECT_NEAR(b.x2, c.want.x2, 1e-12);
    EXPECT_NEAR(b.y2, c.want.y2, 1e-12);
  }
}

TEST(GeometryOpsTest, MoveRotateScaleEveryRecord) {
  const std::u16string_view input =
      u"0 0 10 0\nci 10 0 5 0 90 0.5 10\nch 1 1 1 0 \"a\npt 2 2\nci 5 5 1\n";
  TJGdata d;
  d.read_temp_text(input);
  move_all(d, 1, 2);
  EXPECT_EQ(d.EntLine[0].x2, 11);
  EXPECT_EQ(d.EntLine[0].y2, 2);
  EXPECT_EQ(d.EntText[0].x2, 1);  // a direction does not move

  rotate_all(d, 1, 2, 90);  // about the moved line's start
  EXPECT_NEAR(d.EntLine[0].x2, 1, 1e-12);
  EXPECT_NEAR(d.EntLine[0].y2, 12, 1e-12);
  EXPECT_DOUBLE_EQ(d.EntArc[0].ka, 100);
  EXPECT_NEAR(d.EntArc[0].cx, 1, 1e-12);
  EXPECT_NEAR(d.EntText[0].x2, 0, 1e-12);  // the direction turns
  EXPECT_NEAR(d.EntText[0].y2, 1, 1e-12);
  EXPECT_EQ(d.EntArc[0].cr, 5);

  EXPECT_TRUE(scale_all(d, 1, 2, 2));
  EXPECT_NEAR(d.EntLine[0].y2, 22, 1e-12);
  EXPECT_EQ(d.EntArc[0].cr, 10);
  EXPECT_EQ(d.EntCirc[0].cr, 2);
  EXPECT_DOUBLE_EQ(d.EntArc[0].he, 0.5);
  EXPECT_NEAR(d.EntText[0].y2, 1, 1e-12);  // text sizes and directions stay

  for (const double bad : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    const TJwwEntLine before = d.EntLine[0];
    EXPECT_FALSE(scale_all(d, 0, 0, bad));
    EXPECT_EQ(d.EntLine[0], before);
  }
}

// Solids keep radians: a turn of 90 degrees adds pi/2 to their tilt.
TEST(GeometryOpsTest, RotateTurnsSolidTiltsInRadians) {
  TJGdata d;
  d.A_SolidC(0, 0, 1, 1, 0.25, 0, 1, 0);
  d.A_SolidO(0, 0, 2, 1, 0, 0, 1, 1);
  rotate_all(d, 0, 0, 90);
  EXPECT_DOUBLE_EQ(d.EntSldC[0].ka, 0.25 + std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(d.EntSldO[0].ka, std::numbers::pi / 2);
}

TEST(CheckTest, ReportsValuesTheWriterPassesOnUnchecked) {
  TJGdata d;
  d.A_Line(0, 0, 1, 1);  // fine: group 0, layer 0, colour 1
  d.A_Lay(16);
  d.A_Line(0, 0, 1, 1);
  d.A_Lay(0);
  d.A_Col(10, 0);  // 10 is for solids only
  d.A_Circle(0, 0, 1);
  d.A_Col(356, 0);  // SXF 256
  d.A_Line(0, 0, std::numeric_limits<double>::infinity(), 1);
  d.A_PCol(357, 0);
  d.A_Ten(0, 0);  // points take the point colour
  d.A_PCol(101, 0);
  d.A_Ten(0, 0);
  d.A_Col(10, 0);
  d.A_Solid3(0, 0, 1, 0, 1, 1);  // code 10 with an RGB value: fine
  d.A_LGrp(-1);
  d.A_Solid3(0, 0, 1, 0, 1, 1);
  d.EntSld3[0].Color = 0x1000000;
  const std::vector<HeldProblem> want = {
      {1, "line", "att.Lay", "outside 0..F"},
      {2, "circle", "att.Col", "not a colour code"},
      {3, "line", "x2", "not finite"},
      {4, "point", "att.Col", "not a colour code"},
      {6, "solid3", "Color", "not an RGB value"},
      {7, "solid3", "att.LGrp", "outside 0..F"},
  };
  EXPECT_EQ(check_held(d), want);

  struct Code {
    int v;
    bool layer, colour, solid_colour;
  };
  const Code codes[] = {{-1, false, false, false}, {0, true, false, false}, {9, true, true, true},
                        {10, true, false, true},   {15, true, false, false}, {16, false, false, false},
                        {100, false, false, false}, {101, false, true, true}, {356, false, true, true},
                        {357, false, false, false}};
  for (const Code& c : codes) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(is_layer_code(c.v), c.layer);
    EXPECT_EQ(is_colour_code(c.v), c.colour);
    EXPECT_EQ(is_colour_code(c.v, true), c.solid_colour);
  }
}

#ifndef _WIN32
TEST(ProgramArgsTest, LinuxTakesArgvBytesAsPaths) {
  char a0[] = "tool", a1[] = "図面.txt", a2[] = "bad\xff";
  char* argv[] = {a0, a1, a2, nullptr};
  const std::vector<std::u16string> args = program_args(3, argv);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[1], u"図面.txt");
  EXPECT_EQ(to_utf8(args[0]), "tool");
  EXPECT_EQ(args[2].size(), 4u);  // the byte that is not UTF-8 rides along
}

// A count beyond argv's closing null entry, or no argv at all, reads nothing
// past it (the sanitizer build catches a read beyond the array).
TEST(ProgramArgsTest, LinuxStopsAtArgvsNullEntry) {
  char a0[] = "tool", a1[] = "a.txt";
  char* argv[] = {a0, a1, nullptr};
  struct Case {
    int argc;
    std::size_t want;
  };
  for (const Case c : {Case{3, 2}, Case{INT_MAX, 2}, Case{1, 1}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.argc);
    EXPECT_EQ(program_args(c.argc, argv).size(), c.want);
  }
  EXPECT_TRUE(program_args(2, nullptr).empty());
}
#else
TEST(ProgramArgsTest, WindowsTakesTheWideCommandLine) {
  const std::vector<std::u16string> args = program_args(0, nullptr);
  ASSERT_FALSE(args.empty());
  EXPECT_NE(args[0].find(u"tx58-tests"), std::u16string::npos);
}
#endif

}  // namespace
}  // namespace tx58
