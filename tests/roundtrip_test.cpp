// The writer's answer read back by the reader: every entity kind the writer
// can produce comes back as the same record, in both encodings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "exchange/jgdata.h"
#include "scratch.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;

// Attribute commands before every entity, all different from the start values.
void preamble(TJGdata& g) {
  // These values are repeated in pen() and in the checks at the end of the test, so change them
  // together. Line colour 5 and point colour 6 differ, so a point written in the line colour fails
  // its case.
  g.S_LGrp(2);
  g.S_Lay(10);
  g.S_Col(5, 0);
  g.S_Ltp(3, 0);
  g.S_Wid(7);
  g.S_PCol(6, 0);
}

// The attribute the preamble gives, with colour col.
TJwwEntAttr pen(int col) { return TJwwEntAttr{0, 2, 10, col, 3, 7, 0}; }

// write runs on the writer after preamble(), check on a separate reader object. The test asserts
// count and kind first, so check may index record 0 of its array without testing the size itself.
struct Case {
  const char* why;
  void (*write)(TJGdata&);
  int kind;   // kind code of the first entity read back
  int count;  // entities read back
  void (*check)(const TJGdata&);
};

const Case kCases[] = {
    {"line with attribute bits",
     [](TJGdata& g) {
       g.S_Attr(5);
       // Records are compared exactly, so the text form of a number must parse back to the same
       // double, for 0.00001 as well as for 123456789.125.
       g.S_Line(1.5, -2.25, 0.00001, 123456789.125);
     },
     kKindLine, 1,
     [](const TJGdata& r) {
       TJwwEntAttr att = pen(5);
       att.Attr = 5;
       EXPECT_EQ(r.EntLine[0], (TJwwEntLine{att, 0, 1.5, -2.25, 0.00001, 123456789.125}));
     }},
    {"polyline: two lines of curve group 1",
     [](TJGdata& g) {
       g.S_PLineSet(0, 0, 1, 0);
       g.S_PLineSet(1, 0, 1, 1);
       g.S_PLine();
     },
     kKindLine, 2,
     [](const TJGdata& r) {
       // The 1 after the attribute is the curve group both segments share; the plain line above
       // has 0 there.
       EXPECT_EQ(r.EntLine[0], (TJwwEntLine{pen(5), 1, 0, 0, 1, 0}));
       EXPECT_EQ(r.EntLine[1], (TJwwEntLine{pen(5), 1, 1, 0, 1, 1}));
     }},
    {"circle", [](TJGdata& g) { g.S_Circle(10, 20, 5); }, kKindCircle, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntCirc[0], (TJwwEntCircle{pen(5), 10, 20, 5}));
     }},
    {"elliptic arc", [](TJGdata& g) { g.S_Arc(10, 20, 5, 30, 200.5, 0.5, -15); }, kKindArc, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntArc[0], (TJwwEntArc{pen(5), 10, 20, 5, 30, 200.5, 0.5, -15}));
     }},
    {"text in a free size, with its cc code and a font with a space",
     [](TJGdata& g) {
       g.S_Mjs(0, 2.5, 3, 0.5, 4, 0);
       g.S_Mbs(3);
       g.S_Font(u"ＭＳ 明朝");
       // The leading spaces, the inner quote and the trailing space must all survive. They can,
       // because the reader keeps everything after the first quote of a line as one field.
       g.S_Text(5, 1, 2, 0.5, -0.25, u"  壁 ｱ\"x ");
     },
     kKindText, 1,
     [](const TJGdata& r) {
       // The colour is 4, from the free size given to S_Mjs, not the preamble's 5.
       EXPECT_EQ(r.EntText[0], (TJwwEntText{pen(4), 5, 3, 0, 2.5, 3, 0.5, 1, 2, 0.5, -0.25,
                                            u"ＭＳ 明朝", u"  壁 ｱ\"x "}));
     }},
    {"point in the point colour", [](TJGdata& g) { g.S_Ten(1.5, -2); }, kKindPnt, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntPnt[0], (TJwwEntPnt{pen(6), 1.5, -2}));
     }},
    {"point marker", [](TJGdata& g) { g.S_Mark(1, 2, 1.5, 45, -3); }, kKindMark, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntMark[0], (TJwwEntMark{pen(6), 1, 2, 1.5, 45, -3}));
     }},
    {"dimension with its length as text", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
     kKindDim, 1,
     [](const TJGdata& r) {
       // The measured line runs from 0,0 to 3,4, so its length is sqrt(9 + 16) = 5, the text
       // expected below.
       const TJwwEntDim& d = r.EntDim[0];
       // The dimension's own line stays inside its record and must not be counted as a plain line
       // too.
       EXPECT_EQ(r.EntLineN, 0);
       EXPECT_EQ(d.att, pen(5));
       EXPECT_EQ(d.lin, (TJwwEntLine{pen(5), 0, 0, 0, 3, 4}));
       EXPECT_EQ(d.txt.no, 2);
       EXPECT_EQ(d.txt.st, u"5");
       EXPECT_EQ(d.txt.x1, 1);
       EXPECT_EQ(d.txt.y1, 2);
       EXPECT_EQ(d.txt.x2, 1);
       EXPECT_EQ(d.txt.y2, 0);
     }},
    {"linear solid in an RGB colour",
     [](TJGdata& g) {
       g.S_SCol(16711680);
       g.S_Solid2(0, 0, 5, 5);
     },
     kKindSld2, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSld2[0], (TJwwEntSld2{pen(10), 16711680, 0, 0, 5, 5}));
     }},
    {"triangle solid",
     [](TJGdata& g) {
       // The third component lands in the high byte: 255 * 65536 = 16711680, the number the case
       // above passes to S_SCol directly.
       g.S_SColRGB(0, 0, 255);
       g.S_Solid3(0, 0, 1, 0, 1, 1);
     },
     kKindSld3, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSld3[0], (TJwwEntSld3{pen(10), 16711680, 0, 0, 1, 0, 1, 1}));
     }},
    {"quadrilateral solid in a line colour", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
     kKindSld4, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSld4[0], (TJwwEntSld4{pen(5), 0, 0, 0, 1, 0, 1, 1, 0, 1}));
     }},
    {"quadrilateral with two corners together comes back as a triangle",
     [](TJGdata& g) { g.S_Solid4(0, 0, 2, 0, 3, 3, 3, 3 + 5e-11); }, kKindSld3, 1,
     [](const TJGdata& r) {
       // The last two corners differ by 5e-11, far more than the step of a double near 3, so an
       // exact comparison in the writer would have kept four corners.
       EXPECT_EQ(r.EntSld3[0], (TJwwEntSld3{pen(5), 0, 0, 0, 2, 0, 3, 3}));
     }},
    {"circle solid", [](TJGdata& g) { g.S_SolidC(1, 2, 3, 0.5, 0.25, 1, 2, -1); }, kKindSldC, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSldC[0], (TJwwEntSldC{pen(5), 0, 1, 2, 3, 0.5, 0.25, 1, 2, -1}));
     }},
    {"circumference solid", [](TJGdata& g) { g.S_SolidD(1, 2, 3, 0.5, 0.25, 1, 2, 100); },
     kKindSldE, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSldE[0], (TJwwEntSldC{pen(5), 0, 1, 2, 3, 0.5, 0.25, 1, 2, 100}));
     }},
    {"ring solid", [](TJGdata& g) { g.S_SolidO(1, 2, 3, 0.5, 0.25, 1, 2, 1.5); }, kKindSldO, 1,
     [](const TJGdata& r) {
       EXPECT_EQ(r.EntSldO[0], (TJwwEntSldD{pen(5), 0, 1, 2, 3, 0.5, 0.25, 1, 2, 1.5}));
     }},
    {"ring solid of constant width", [](TJGdata& g) { g.S_SolidG(1, 2, 3, 0.5, 0.25, 1, 2, 1.5); },
     kKindSldG, 1,
     [](const TJGdata& r) {
       // The arguments equal those of the ring solid above, and the record type is the same, so
       // the kind code and the array are what tell the two apart.
       EXPECT_EQ(r.EntSldG[0], (TJwwEntSldD{pen(5), 0, 1, 2, 3, 0.5, 0.25, 1, 2, 1.5}));
     }},
};

TEST(RoundTrip, EveryEntityKindComesBackAsWritten) {
  ScratchDir dir(u"外部変形");
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  for (const bool utf8 : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.why << (utf8 ? " (UTF-8)" : " (ANSI)"));
      TJGdata w;
      // WidF becomes true in a reader that meets an "lw" line. This writer has read nothing, so it
      // is set by hand; pen() expects width 7 back.
      w.WidF = true;
      w.MojiCode = utf8;
      w.S_Init();
      preamble(w);
      c.write(w);
      ASSERT_TRUE(w.SaveTempFile(path));

      auto r = std::make_unique<TJGdata>();
      ASSERT_TRUE(r->OpenTempFile(path));
      EXPECT_EQ(r->MojiCode, utf8);
      ASSERT_EQ(r->EntN, c.count);
      ASSERT_EQ(r->EntNo[0].yn, c.kind);
      c.check(*r);
      // The preamble's values became the host's current ones.
      EXPECT_EQ(r->CurLGrp, 2);
      EXPECT_EQ(r->CurLay, 10);
      EXPECT_TRUE(r->WidF);
    }
  }
}

}  // namespace
}  // namespace tx58
