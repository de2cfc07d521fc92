// Entity lines of the exchange file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reader_support.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::file_order_consistent;
using testing_support::read_text;
using testing_support::rec;

struct Case {
  std::u16string_view text;
  void (*check)(const TJGdata&);
};

template <std::size_t N>
void run(const Case (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.text));
    const auto d = read_text(c.text);
    EXPECT_TRUE(file_order_consistent(*d));
    c.check(*d);
  }
}

TEST(ReaderEntities, CirclesArcsPointsBlocks) {
  const Case cases[] = {
      {u"ci 10 20 5",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntCircN, 1);
         EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0), (TJwwEntCircle{{0, 0, 0, 1, 1, 0, 0}, 10, 20, 5}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{2, 0}));
       }},
      // Arcs give start and end angle before flatness and tilt.
      {u"ci 10 20 5 30 90 0.5 15",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntArcN, 1);
         EXPECT_EQ(rec(d.EntArc, d.EntArcN, 0), (TJwwEntArc{{0, 0, 0, 1, 1, 0, 0}, 10, 20, 5, 30, 90, 0.5, 15}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{3, 0}));
       }},
      // Numbers past the seventh are ignored.
      {u"ci 1 2 3 4 5 6 7 8 9", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntArc, d.EntArcN, 0).ka, 7.0); }},
      // Six fields, and a circle with a trailing separator (five): nothing.
      {u"ci 10 20 5 0 90\nci 0 0 5 ", [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
      // Points take the point colour, never the line colour.
      {u"lc7\npt 1 2",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntPntN, 1);
         EXPECT_EQ(rec(d.EntPnt, d.EntPntN, 0), (TJwwEntPnt{{0, 0, 0, 1, 1, 0, 0}, 1, 2}));
       }},
      {u"pn4\npt 1 2 1.5 30 -3",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntMarkN, 1);
         EXPECT_EQ(rec(d.EntMark, d.EntMarkN, 0), (TJwwEntMark{{0, 0, 0, 4, 1, 0, 0}, 1, 2, 1.5, 30, -3}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{6, 0}));
       }},
      // Five fields make neither a point nor a marker.
      {u"pt 1 2 1.5 0", [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
      {u"BL 5 6 door",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntBlkN, 1);
         EXPECT_EQ(rec(d.EntBlk, d.EntBlkN, 0).nam, u"door");
         EXPECT_EQ(rec(d.EntBlk, d.EntBlkN, 0).px, 5.0);
         EXPECT_EQ(rec(d.EntBlk, d.EntBlkN, 0).py, 6.0);
       }},
      {u"BL 5 6 \"door frame", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntBlk, d.EntBlkN, 0).nam, u"door frame"); }},
      // Invalid numbers read as 0; the entity is still stored.
      {u"ci x 1,5 nan",
       [](const TJGdata& d) { EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0), (TJwwEntCircle{{0, 0, 0, 1, 1, 0, 0}, 0, 0, 0})); }},
  };
  run(cases);
}

TEST(ReaderEntities, ArcSolids) {
  const Case cases[] = {
      // Arc-type solids give flatness and tilt before start angle and sweep.
      {u"lc10 255\nsc 1 2 3 4 5 6 7 8",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntSldCN, 1);
         EXPECT_EQ(rec(d.EntSldC, d.EntSldCN, 0), (TJwwEntSldC{{0, 0, 0, 10, 1, 0, 0}, 255, 1, 2, 3, 4, 5, 6, 7, 8}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{12, 0}));
       }},
      {u"se 1 2 3 4 5 6 7 -1",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntSldEN, 1);
         EXPECT_EQ(rec(d.EntSldE, d.EntSldEN, 0), (TJwwEntSldC{{0, 0, 0, 1, 1, 0, 0}, 0, 1, 2, 3, 4, 5, 6, 7, -1}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{13, 0}));
       }},
      {u"so 1 2 3 4 5 6 7 8.5",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntSldON, 1);
         EXPECT_EQ(rec(d.EntSldO, d.EntSldON, 0), (TJwwEntSldD{{0, 0, 0, 1, 1, 0, 0}, 0, 1, 2, 3, 4, 5, 6, 7, 8.5}));
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{14, 0}));
       }},
      {u"sg 1 2 3 4 5 6 7 8.5 9",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntSldGN, 1);
         EXPECT_EQ(rec(d.EntSldG, d.EntSldGN, 0).ri, 8.5);
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{15, 0}));
       }},
      // Seven numbers are too few.
      {u"sc 1 2 3 4 5 6 7\nso 1 2 3 4 5 6 7", [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
      // The shape code is an integer: a decimal reads as 0.
      {u"sc 1 2 3 4 5 6 7 100.0", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntSldC, d.EntSldCN, 0).fl, 0); }},
  };
  run(cases);
}

TEST(ReaderEntities, CornerSolids) {
  struct SolidCase {
    std::u16string_view line;
    int kind;
    std::vector<double> corners;
  };
  const SolidCase cases[] = {
      // Two corners are stored without a test, even equal ones.
      {u"sl 1 1 2 2", 9, {1, 1, 2, 2}},
      {u"sl 3 3 3 3", 9, {3, 3, 3, 3}},
      // Three corners: P1 = P2, then P2 = P3, reduce to a linear solid.
      {u"sl 0 0 0 0 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 1 0 1 0", 9, {0, 0, 1, 0}},
      // P1 = P3 is not tested.
      {u"sl 0 0 1 0 0 0", 10, {0, 0, 1, 0, 0, 0}},
      {u"sl 0 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},
      // Four corners, one row per reduction in its order.
      {u"sl 0 0 0 0 0 0 5 5", 9, {0, 0, 5, 5}},  // P1 = P2 = P3
      {u"sl 3 3 3 3 3 3 3 3", 9, {3, 3, 3, 3}},  // all four equal: zero length
      {u"sl 0 0 5 5 5 5 5 5", 9, {0, 0, 5, 5}},  // P2 = P3 = P4
      {u"sl 0 0 0 0 5 5 5 5", 9, {0, 0, 5, 5}},  // P1 = P2 and P3 = P4
      {u"sl 0 0 1 0 1 1 0 0", 10, {0, 0, 1, 0, 1, 1}},  // P4 = P1
      {u"sl 0 0 1 0 1 1 1 0", 10, {0, 0, 1, 0, 1, 1}},  // P4 = P2
      {u"sl 0 0 1 0 1 1 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P4 = P3
      {u"sl 0 0 1 0 0 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P3 = P1: P1 P2 P4
      {u"sl 0 0 1 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P3 = P2: P1 P2 P4
      {u"sl 0 0 0 0 1 0 1 1", 10, {0, 0, 1, 0, 1, 1}},  // P2 = P1 alone: P1 P3 P4
      {u"sl 0 0 1 0 1 1 0 1", 11, {0, 0, 1, 0, 1, 1, 0, 1}},
      {u"sl 0 0 1 0 1 1 0 1 9 9", 11, {0, 0, 1, 0, 1, 1, 0, 1}},  // extra numbers ignored
      // Tolerance 1e-12 on each axis, inclusive.
      {u"sl 0 0 1e-12 0 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 0 -1e-12 5 5", 9, {0, 0, 5, 5}},
      {u"sl 0 0 2e-12 0 5 5", 10, {0, 0, 2e-12, 0, 5, 5}},
      {u"sl 0 0 1e-12 1e-12 5 5", 9, {0, 0, 5, 5}},
      // Infinite corners never compare equal and do not trip the reduction.
      {u"sl 1e999 0 1e999 0 5 5", 10, {HUGE_VAL, 0, HUGE_VAL, 0, 5, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.line));
    const auto d = read_text(u"lc10 255\n" + std::u16string(c.line));
    ASSERT_EQ(d->EntN, 1);
    EXPECT_EQ(d->EntNo[0], (TJwwEntNo{c.kind, 0}));
    std::vector<double> got;
    int color = -1;
    if (c.kind == 9 && d->EntSld2N == 1) {
      const auto& s = d->EntSld2[0];
      got = {s.x1, s.y1, s.x2, s.y2};
      color = s.Color;
    } else if (c.kind == 10 && d->EntSld3N == 1) {
      const auto& s = d->EntSld3[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      color = s.Color;
    } else if (c.kind == 11 && d->EntSld4N == 1) {
      const auto& s = d->EntSld4[0];
      got = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      color = s.Color;
    }
    EXPECT_EQ(got, c.corners);
    EXPECT_EQ(color, 255);
  }
  // Seven numbers (eight fields) are no solid.
  EXPECT_EQ(read_text(u"sl 0 0 1 0 1 1 0")->EntN, 0);
}

TEST(ReaderEntities, Texts) {
  for (int no = 0; no < 10; ++no) {
    const std::u16string kw(kTextKindKeyword[static_cast<std::size_t>(no)]);
    SCOPED_TRACE(to_utf8(kw));
    const auto d = read_text(kw + u" 1 2 3 4 \"s");
    ASSERT_EQ(d->EntTextN, 1);
    EXPECT_EQ(d->EntText[0].no, no);
    EXPECT_EQ(d->EntNo[0], (TJwwEntNo{4, 0}));
  }
  const Case cases[] = {
      {u"ch 1 2 3 4 \"  two  spaces ",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntTextN, 1);
         const auto& t = rec(d.EntText, d.EntTextN, 0);
         EXPECT_EQ(t.st, u"  two  spaces ");
         EXPECT_EQ(t.x1, 1.0);
         EXPECT_EQ(t.y1, 2.0);
         EXPECT_EQ(t.x2, 3.0);
         EXPECT_EQ(t.y2, 4.0);
         EXPECT_EQ(t.fo, u"<ＭＳ ゴシック>");
         EXPECT_EQ(t.cn, 1);
         EXPECT_EQ(t.cc, 0);
       }},
      // An empty string after the quote still makes a text.
      {u"ch 1 2 3 4 \"", [](const TJGdata& d) { EXPECT_EQ(d.EntTextN, 1); }},
      // The quote right after the fourth number: five fields, no text.
      {u"ch 1 2 3 4\"10", [](const TJGdata& d) { EXPECT_EQ(d.EntN, 0); }},
      // Size from the table entry, colour from its colour, never the line colour.
      {u"hcw 1 2 3.5 4 5 6 7 8 9 10\nhcc 1 2 7 4 5 6 7 8 9 10\nlc5\ncn3\nch 0 0 1 0 \"a",
       [](const TJGdata& d) {
         const auto& t = rec(d.EntText, d.EntTextN, 0);
         EXPECT_EQ(t.cn, 3);
         EXPECT_EQ(t.mw, 3.5);
         EXPECT_EQ(t.mh, 3.0);
         EXPECT_EQ(t.md, 0.0);
         EXPECT_EQ(t.att.Col, 7);
       }},
      {u"cn0 2 2.5 0.5 5\nch 0 0 1 0 \"a",
       [](const TJGdata& d) {
         const auto& t = rec(d.EntText, d.EntTextN, 0);
         EXPECT_EQ(t.cn, 0);
         EXPECT_EQ(t.mw, 2.0);
         EXPECT_EQ(t.mh, 2.5);
         EXPECT_EQ(t.md, 0.5);
         EXPECT_EQ(t.att.Col, 5);
       }},
      // Size numbers outside 1..10 take the free size too.
      {u"cn0 4 4 1 6\ncn11\nch 0 0 1 0 \"a\ncn-1\nch 0 0 1 0 \"b",
       [](const TJGdata& d) {
         for (int k = 0; k < 2; ++k) {
           const auto& t = d.EntText[static_cast<std::size_t>(k)];
           EXPECT_EQ(t.mw, 4.0);
           EXPECT_EQ(t.md, 1.0);
           EXPECT_EQ(t.att.Col, 6);
         }
         EXPECT_EQ(rec(d.EntText, d.EntTextN, 0).cn, 11);
       }},
      {u"cc3\ncn$F\nch 0 0 1 0 \"a",
       [](const TJGdata& d) {
         EXPECT_EQ(rec(d.EntText, d.EntTextN, 0).cc, 3);
         EXPECT_EQ(rec(d.EntText, d.EntTextN, 0).fo, u"F");
       }},
      // Degenerate texts are stored like any other.
      {u"ch 0 0 0 0 \"a", [](const TJGdata& d) { EXPECT_EQ(d.EntTextN, 1); }},
  };
  run(cases);
}

TEST(ReaderEntities, Dimensions) {
  const Case cases[] = {
      {u"lc3\nmsg\n0 0 10 0\ncs 5 1 2 0 \"10",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntDimN, 1);
         EXPECT_EQ(d.EntLineN, 0);
         EXPECT_EQ(d.EntTextN, 0);
         EXPECT_EQ(rec(d.EntNo, d.EntN, 0), (TJwwEntNo{7, 0}));
         const auto& m = rec(d.EntDim, d.EntDimN, 0);
         EXPECT_EQ(m.att, (TJwwEntAttr{0, 0, 0, 3, 1, 0, 0}));
         EXPECT_EQ(m.lin, (TJwwEntLine{{0, 0, 0, 3, 1, 0, 0}, 0, 0, 0, 10, 0}));
         EXPECT_EQ(m.txt.no, 2);
         EXPECT_EQ(m.txt.st, u"10");
         EXPECT_EQ(m.txt.x1, 5.0);
         EXPECT_EQ(m.txt.y1, 1.0);
         EXPECT_EQ(m.txt.x2, 2.0);
         EXPECT_EQ(m.txt.y2, 0.0);
         EXPECT_EQ(m.txt.att.Col, 2);  // text colour of size 1
         EXPECT_FALSE(d.w_DimFl);
       }},
      // Another text keyword ends the dimension: an ordinary text, no line.
      {u"msg\n0 0 10 0\nch 5 1 2 0 \"10\ncs 0 0 1 0 \"x",
       [](const TJGdata& d) {
         EXPECT_EQ(d.EntDimN, 0);
         EXPECT_EQ(d.EntLineN, 0);
         ASSERT_EQ(d.EntTextN, 2);
         EXPECT_EQ(rec(d.EntText, d.EntTextN, 1).no, 2);
       }},
      // No line after "msg": the start value of the pending line.
      {u"lc4\nlt3\nmsg\ncs 5 1 2 0 \"10",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntDimN, 1);
         EXPECT_EQ(rec(d.EntDim, d.EntDimN, 0).lin, (TJwwEntLine{{0, 0, 0, 1, 1, 0, 0}, 0, 0, 0, 1, 0}));
       }},
      // The last of several lines is the dimension line; attribute lines between
      // keep the dimension pending; "z" bits go to the pending line only.
      {u"msg\n1 1 2 2\nlc3\nz3\n0 0 10 0\nlt2\ncs 5 1 2 0 \"10",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntDimN, 1);
         EXPECT_EQ(d.EntLineN, 0);
         const auto& m = rec(d.EntDim, d.EntDimN, 0);
         EXPECT_EQ(m.lin, (TJwwEntLine{{0, 0, 0, 3, 1, 0, 4}, 0, 0, 0, 10, 0}));
         EXPECT_EQ(m.att, (TJwwEntAttr{0, 0, 0, 3, 2, 0, 0}));
         EXPECT_EQ(m.txt.att.Ltp, 2);
         EXPECT_EQ(m.txt.att.Attr, 0);
       }},
      // A second dimension without its own line reuses the previous one; a
      // "cs" after a completed dimension is a text.
      {u"msg\n0 0 5 0\ncs 1 1 1 0 \"a\ncs 1 1 1 0 \"b\nmsg\ncs 1 1 1 0 \"c",
       [](const TJGdata& d) {
         ASSERT_EQ(d.EntDimN, 2);
         EXPECT_EQ(d.EntTextN, 1);
         EXPECT_EQ(rec(d.EntDim, d.EntDimN, 1).lin.x2, 5.0);
         EXPECT_EQ(rec(d.EntDim, d.EntDimN, 1).txt.st, u"c");
       }},
      // Inside a curve group the dimension line still gets no group.
      {u"pl\nmsg\n0 0 5 0\ncs 1 1 1 0 \"a\n0 0 1 1",
       [](const TJGdata& d) {
         EXPECT_EQ(rec(d.EntDim, d.EntDimN, 0).lin.CrvNo, 0);
         EXPECT_EQ(rec(d.EntLine, d.EntLineN, 0).CrvNo, 0);
       }},
      // "#" and "pl" end a pending dimension; the next line is an entity again.
      {u"msg\n#\n0 0 1 1\nmsg\npl\n0 0 1 1",
       [](const TJGdata& d) {
         EXPECT_EQ(d.EntLineN, 2);
         EXPECT_EQ(rec(d.EntLine, d.EntLineN, 1).CrvNo, 1);
       }},
  };
  run(cases);
}

TEST(ReaderEntities, CurveGroups) {
  struct GroupCase { std::u16string_view text; std::vector<int> crv; };
  const GroupCase cases[] = {
      {u"pl\n0 0 1 1\n1 1 2 2\n#\n2 2 3 3", {1, 1, 0}},
      {u"# any words\npl\n0 0 1 1\n# any words\n2 2 3 3", {1, 0}},
      // Group numbers count the "pl" lines and are never reused.
      {u"pl\n0 0 1 1\npl\n0 0 1 1\n#\npl\npl\n0 0 1 1", {1, 2, 4}},
      // Attribute lines of the pen and text kinds end a group ...
      {u"pl\n0 0 1 1\nlc3\n0 0 1 1", {1, 0}},
      {u"pl\n0 0 1 1\ncn$X\n0 0 1 1", {1, 0}},
      {u"pl\n0 0 1 1\ncc1\n0 0 1 1", {1, 0}},
      {u"pl\n0 0 1 1\npn1\n0 0 1 1", {1, 0}},
      {u"pl\n0 0 1 1\nly1\n0 0 1 1", {1, 0}},
      // ... but names, header lines, "z" bits, "hhp" and unknown lines do not.
      {u"pl\n0 0 1 1\nlgnX\nlynY\nhk 5\nz1\nhhp2\nhp1 0 0\n#comment\n0 0 1 1", {1, 1}},
      // An ignored keyword line with the wrong count leaves the group open.
      {u"pl\n0 0 1 1\nci 1 2 3 4 5\n0 0 1 1", {1, 1}},
      // Any other entity ends the group.
      {u"pl\n0 0 1 1\nci 0 0 1\n0 0 1 1", {1, 0}},
      {u"pl\n0 0 1 1\nsl 0 0 1 1\n0 0 1 1", {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.text));
    const auto d = read_text(c.text);
    std::vector<int> got;
    for (int i = 0; i < d->EntLineN; ++i) got.push_back(d->EntLine[static_cast<std::size_t>(i)].CrvNo);
    EXPECT_EQ(got, c.crv);
  }
}

// Counts and tables are public: whatever a caller left in them, the reader
// stays inside the arrays, and each record's EntNo entry points at it.
TEST(ReaderEntities, CountsAndTablesOutOfStep) {
  static constexpr std::u16string_view kText =
      u"lg3 1\nly2 4\nlgnA\nlynB\n0 0 1 1\nci 0 0 1\nmsg\n0 0 5 0\ncs 1 1 1 0 \"a";
  struct Case { const char* what; void (*spoil)(TJGdata&); };
  const Case cases[] = {
      {"arrays released by DataFree, counts kept",
       [](TJGdata& d) {
         d.read_temp_text(kText);
         d.DataFree();
       }},
      {"counts beyond the arrays and negative",
       [](TJGdata& d) {
         d.EntLineN = 5000;
         d.EntCircN = 7;
         d.EntN = -3;
       }},
      {"array shortened by a caller",
       [](TJGdata& d) {
         d.read_temp_text(u"0 0 1 1\n0 0 1 1");
         d.EntLine.resize(1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    c.spoil(d);
    d.read_temp_text(kText);
    ASSERT_GE(d.EntNo.size(), static_cast<std::size_t>(d.EntN));
    ASSERT_GE(d.EntLine.size(), static_cast<std::size_t>(d.EntLineN));
    ASSERT_GE(d.EntCirc.size(), static_cast<std::size_t>(d.EntCircN));
    ASSERT_GE(d.EntDim.size(), static_cast<std::size_t>(d.EntDimN));
    ASSERT_GE(d.EntN, 3);
    const auto& last = d.EntNo[static_cast<std::size_t>(d.EntN) - 1];
    EXPECT_EQ(last, (TJwwEntNo{7, d.EntDimN - 1}));
    EXPECT_EQ(rec(d.EntDim, d.EntDimN, d.EntDimN - 1).lin.x2, 5.0);
    const auto& circle = d.EntNo[static_cast<std::size_t>(d.EntN) - 2];
    EXPECT_EQ(circle, (TJwwEntNo{2, d.EntCircN - 1}));
    EXPECT_EQ(rec(d.EntCirc, d.EntCircN, d.EntCircN - 1).cr, 1.0);
    const auto& line = d.EntNo[static_cast<std::size_t>(d.EntN) - 3];
    EXPECT_EQ(line, (TJwwEntNo{1, d.EntLineN - 1}));
    EXPECT_EQ(rec(d.EntLine, d.EntLineN, d.EntLineN - 1).x2, 1.0);
    EXPECT_EQ(d.w_LGrp, 3);
    EXPECT_EQ(d.w_Lay, 2);
    d.DataInit();
  }
}

TEST(ReaderEntities, FileOrder) {
  const auto d = read_text(u"0 0 1 1\nci 0 0 1\n1 1 2 2\npt 1 2\nsl 0 0 1 1\nch 0 0 1 0 \"a\nci 0 0 2");
  ASSERT_EQ(d->EntN, 7);
  const TJwwEntNo want[] = {{1, 0}, {2, 0}, {1, 1}, {5, 0}, {9, 0}, {4, 0}, {2, 1}};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(d->EntNo[static_cast<std::size_t>(i)], want[i]) << i;
  EXPECT_EQ(d->EntCirc[1].cr, 2.0);
}

}  // namespace
}  // namespace tx58
