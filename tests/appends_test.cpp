/*
 * Tests the A_ methods of TJGdata, which either set the current attribute or append a drawing
 * entity. A setter changes w_ fields; an append copies them into a record of the array for its
 * kind and adds an entry to the common order list EntNo. The tests follow that path: first values
 * and fallbacks of the setters, then which appends are refused, what the records contain, and how
 * the arrays grow. Several compare an append with the S_ writer methods, since both must reduce
 * the same input alike. Tests and table rows build their own objects, so no state passes between
 * them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "exchange/entity_kinds.h"
#include "exchange/jgdata.h"
#include "text/color.h"

namespace tx58 {
namespace {

// Within the tolerance of 1e-10, and just beyond it.
constexpr double kNear = 5e-11;
constexpr double kFar = 2e-10;

// Every count, the order list and its length: what a refused append must not touch.
struct Counts {
  std::array<int, kKindCount> n;  // by place in AllKinds
  int ent_n;
  // The number of slots in EntNo, not of entries in use. The array grows in blocks, so this
  // differs from ent_n.
  std::size_t ent_no_len;
  friend bool operator==(const Counts&, const Counts&) = default;
};

// Takes a snapshot to compare before and after a call. index_of turns a kind's code into its place
// in n, because the codes are not used as indices themselves.
Counts counts(const TJGdata& d) {
  Counts c{{}, d.EntN, d.EntNo.size()};
  for_each_kind([&](auto kind) { c.n[AllKinds::index_of(kind.code)] = kind.count(d); });
  return c;
}

TEST(AppendSetters, ValuesAndFallbacks) {
  struct Case {
    const char* why;
    void (*run)(TJGdata&);
    // A pointer to member lets one loop read a different field for each row.
    int TJGdata::*field;
    int want;
  };
  // In list mode (last argument 1) the colour numbers 10, 12 and 13 become 101, 103 and 104. The
  // attribute rows show a mask with one exclusion: 24 is 8 + 16 and keeps 16, 31 loses its 8 and
  // gives 23, and 97 keeps just its lowest bit. Values out of range turn into 0 and are not
  // clamped: a width of 30001 gives 0, not 30000.
  const Case cases[] = {
      {"layer group is unchecked", [](TJGdata& d) { d.A_LGrp(99); }, &TJGdata::w_LGrp, 99},
      {"layer is unchecked", [](TJGdata& d) { d.A_Lay(-4); }, &TJGdata::w_Lay, -4},
      {"list number 12 is host colour 103", [](TJGdata& d) { d.A_Col(12, 1); }, &TJGdata::w_Col,
       103},
      {"mode 0 takes the code as it is", [](TJGdata& d) { d.A_Col(12, 0); }, &TJGdata::w_Col, 12},
      {"list number 0 is the host's colour",
       [](TJGdata& d) { d.CurCol = 7; d.A_Col(0, 1); }, &TJGdata::w_Col, 7},
      {"line type list 18 is 19", [](TJGdata& d) { d.A_Ltp(18, 1); }, &TJGdata::w_Ltp, 19},
      {"line type list 19 is 31", [](TJGdata& d) { d.A_Ltp(19, 1); }, &TJGdata::w_Ltp, 31},
      {"width -1 is the host's width", [](TJGdata& d) { d.CurWid = 4; d.A_Wid(-1); },
       &TJGdata::w_Wid, 4},
      {"width above 30000 is 0", [](TJGdata& d) { d.A_Wid(30001); }, &TJGdata::w_Wid, 0},
      {"other negative widths are 0", [](TJGdata& d) { d.A_Wid(-5); }, &TJGdata::w_Wid, 0},
      {"width is set without any width line in the input",
       [](TJGdata& d) { d.WidF = false; d.A_Wid(30000); }, &TJGdata::w_Wid, 30000},
      {"cc code 9 is 0", [](TJGdata& d) { d.A_Mbs(9); }, &TJGdata::w_Mbs, 0},
      {"cc code 8 stays", [](TJGdata& d) { d.A_Mbs(8); }, &TJGdata::w_Mbs, 8},
      {"point colour by list number", [](TJGdata& d) { d.A_PCol(13, 1); }, &TJGdata::w_PtCol,
       104},
      {"solid colour above 24 bits is 0", [](TJGdata& d) { d.A_SCol(16777216); },
       &TJGdata::w_SlCol, 0},
      {"the largest 24-bit colour stays", [](TJGdata& d) { d.A_SCol(16777215); },
       &TJGdata::w_SlCol, 16777215},
      {"negative solid colour is 0", [](TJGdata& d) { d.A_SCol(-1); }, &TJGdata::w_SlCol, 0},
      {"a component above 255 is 0", [](TJGdata& d) { d.A_SColRGB(300, 0, 0); },
       &TJGdata::w_SlCol, 0},
      {"components pack red low", [](TJGdata& d) { d.A_SColRGB(1, 2, 3); }, &TJGdata::w_SlCol,
       0x030201},
      {"only the z5 bit of 24", [](TJGdata& d) { d.A_Attr(24); }, &TJGdata::w_Attr, 16},
      {"z4 alone", [](TJGdata& d) { d.A_Attr(8); }, &TJGdata::w_Attr, 8},
      {"all five bits keep z5, drop z4", [](TJGdata& d) { d.A_Attr(31); }, &TJGdata::w_Attr, 23},
      {"unknown bits are dropped", [](TJGdata& d) { d.A_Attr(32 | 64 | 1); }, &TJGdata::w_Attr,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh object for each row, so a value left by one setter cannot satisfy the next row.
    TJGdata d;
    d.S_Init();
    c.run(d);
    EXPECT_EQ(d.*c.field, c.want);
  }
}

// aCol is one display colour shared by the line, point and text size setters, while the solid
// colour has aSCol to itself. The steps build on each other, so their order matters.
TEST(AppendSetters, DisplayColours) {
  TJGdata d;
  // List number 12 becomes code 103, whose components 0, 255, 0 pack to 255 * 256 = 65280.
  d.A_Col(12, 1);
  EXPECT_EQ(d.aCol, 65280);  // code 103 is pure green
  d.A_Col(12, 0);
  EXPECT_EQ(d.aCol, 0);  // code 12 is not in the table
  d.A_PCol(6, 0);
  EXPECT_EQ(d.aCol, 16711680);  // shared by points: blue
  d.A_Mjs(0, 1, 1, 0, 102, 0);
  EXPECT_EQ(d.aCol, 255);  // and by text sizes: red
  // The 255 expected next is left over from the text size above; a setter that reset aCol would
  // show here.
  d.A_Ltp(5, 0);
  EXPECT_EQ(d.aCol, 255);  // line types have no display colour
  d.A_SCol(0x123456);
  EXPECT_EQ(d.aSCol, 0x123456);
  EXPECT_EQ(d.aCol, 255);
  // One component past 255 discards the whole colour. Packed without that check, 256 in blue would
  // give 16777216.
  d.A_SColRGB(0, 0, 256);
  EXPECT_EQ(d.aSCol, 0);
}

// Setters change the current values without writing text, so t_MemN stays 0. They also leave the
// w_Flg fields set, which make the writer put out a command even if its value has not changed.
TEST(AppendSetters, WriteNoLineAndKeepForceFlags) {
  TJGdata d;
  d.S_Init();
  d.A_LGrp(3);
  d.A_Lay(4);
  d.A_Col(5, 0);
  d.A_Ltp(2, 0);
  d.A_Wid(1);
  d.A_Mjs(0, 1, 1, 0, 1, 0);
  d.A_Mbs(2);
  d.A_Font(u"F");
  d.A_PCol(3, 0);
  d.A_SCol(9);
  d.A_Attr(1);
  EXPECT_EQ(d.t_MemN, 0);
  for (bool f : {d.w_FlgLGrp, d.w_FlgLay, d.w_FlgCol, d.w_FlgLtp, d.w_FlgWid, d.w_FlgMjs,
                 d.w_FlgMbs, d.w_FlgFont, d.w_FlgPCol, d.w_FlgSCol})
    EXPECT_TRUE(f);

  // Once a colour line has cleared the flag, a setter makes the same
  // command silent: the writer believes the value is already in force.
  d.S_Col(1, 0);
  // S_Col(1, 0) wrote the one line and cleared the flag. The setter now stores 5, so S_Col(5, 0)
  // finds its value already current and writes nothing. Had the setter raised the flag again, the
  // count would be 2.
  d.A_Col(5, 0);
  d.S_Col(5, 0);
  EXPECT_EQ(d.t_MemN, 1);
}

TEST(AppendSetters, FontFallsBackToTheHostsFont) {
  struct Case {
    const char* why;
    std::u16string given, want;
  };
  // Just the empty string and the exact pair <> stand for the host's font. The row with spaces
  // around the pair shows that the name is compared and stored untrimmed.
  const Case cases[] = {
      {"empty", u"", u"ＭＳ 明朝"},
      {"the two characters <>", u"<>", u"ＭＳ 明朝"},
      {"a name is kept, spaces too", u" <> ", u" <> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.CurFont = u"ＭＳ 明朝";
    d.A_Font(c.given);
    EXPECT_EQ(d.w_Font, c.want);
  }
  // The host's font may be a value of the object itself.
  TJGdata d;
  // The setter is given the very field it assigns, so it must not lose the old value before it has
  // read the argument.
  d.A_Font(d.w_Font);
  EXPECT_EQ(d.w_Font, u"<ＭＳ ゴシック>");
}

// Size number 0 means a free size with its own width, height, spacing and colour; other valid
// numbers refer to a host size. A number out of range falls back to CurMjs, and to the host's free
// size when that is 0 too.
TEST(AppendSetters, TextSize) {
  struct Case {
    const char* why;
    int cur_mjs;
    int mjs, col, mode;
    int want_mjs;
    double want_w;
    int want_c;
  };
  // The sources have different values, so a result names its origin: width 1.5 was given, 7.5 is
  // the host's. In the fifth row 11 is out of range and becomes 3, the width stays 1.5, and list
  // colour 10 becomes 101. In the last row the host number is 0, so width 7.5 and colour 9 replace
  // both arguments.
  const Case cases[] = {
      {"free size taken as given", 3, 0, 5, 0, 0, 1.5, 5},
      {"host size number keeps the given size beside it", 3, 4, 5, 0, 4, 1.5, 5},
      {"out of range takes the host's number", 3, 11, 5, 0, 3, 1.5, 5},
      {"and the host's free size when that number is 0", 0, -1, 5, 0, 0, 7.5, 9},
      {"list colour converted before the fallback", 3, 11, 10, 1, 3, 1.5, 101},
      {"host free colour is not converted", 0, 11, 10, 1, 0, 7.5, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.CurMjs = c.cur_mjs;
    d.CurMjsW = 7.5;
    d.CurMjsH = 8.5;
    d.CurMjsD = 0.5;
    d.CurMjsC = 9;
    d.A_Mjs(c.mjs, 1.5, 2.5, 0.25, c.col, c.mode);
    EXPECT_EQ(d.w_Mjs, c.want_mjs);
    EXPECT_EQ(d.w_MjsW, c.want_w);
    EXPECT_EQ(d.w_MjsC, c.want_c);
    // The display colour must follow the colour finally stored, not the argument: after a fallback
    // to colour 9 it is that of 9.
    EXPECT_EQ(d.aCol, TJGdata::GetColorDisp(c.want_c));
  }
}

TEST(Colours, GetColorDisp) {
  struct Case {
    int code, r, g, b;
  };
  // Codes outside the table give 0, the same value as the black entries 2, 101 and 108, so a
  // result of 0 does not tell an unknown code from black.
  const Case cases[] = {
      {1, 0, 192, 192},   {2, 0, 0, 0},         {6, 0, 0, 255},     {9, 255, 128, 255},
      {101, 0, 0, 0},     {103, 0, 255, 0},     {104, 0, 0, 255},   {108, 0, 0, 0},
      {110, 192, 128, 64}, {116, 128, 128, 128},
      // Not in the table: below, between and above the two ranges.
      {0, 0, 0, 0},       {10, 0, 0, 0},        {100, 0, 0, 0},     {117, 0, 0, 0},
      {-1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The expected value is computed here rather than with MakeRGB, so that a fault in the packing
    // cannot hide itself. Code 110 gives 192 + 128 * 256 + 64 * 65536 = 4227264.
    EXPECT_EQ(TJGdata::GetColorDisp(c.code), c.r + c.g * 256 + c.b * 65536);
  }
}

// MakeRGB adds red, green * 256 and blue * 65536 without any range check. Rejecting components
// above 255 is left to setters such as A_SColRGB.
TEST(Colours, MakeRGB) {
  EXPECT_EQ(MakeRGB(1, 2, 3), 0x030201);
  EXPECT_EQ(MakeRGB(0, 0, 255), 16711680);
  EXPECT_EQ(MakeRGB(256, 0, 0), 256);         // spills into green, unmasked
  EXPECT_EQ(MakeRGB(0, 256, 0), 65536);       // and green into blue
  EXPECT_EQ(MakeRGB(0, 0, 256), 16777216);    // beyond 24 bits
  EXPECT_EQ(MakeRGB(-1, 0, 0), -1);           // wraps, no overflow
  // 0x7FFFFFFF * 65536 keeps the low 32 bits 0xFFFF0000, which read as a signed number are -65536.
  EXPECT_EQ(MakeRGB(0, 0, 0x7FFFFFFF), -65536);
}

// Each row appends once; a refused one changes no count, no EntNo entry.
TEST(EntityAppends, RefusedOrAdded) {
  struct Case {
    const char* why;
    void (*run)(TJGdata&);
    // This is the kind of the record that results, which can differ from the method called: a
    // quadrilateral with two equal neighbouring corners gives 10, the triangle's kind, and not 11.
    int kind;  // the kind that gets one record, 0 for none
  };
  // Rows on either side of a limit belong together: kNear must count as zero and kFar must not,
  // and a radius of exactly 1e-10 is still accepted. Missing flatness refuses a solid or a ring
  // but not an arc. Blank text refuses a text but not a dimension. The circle solid and the
  // circumference solid accept different codes: 5 passes for the first and is refused for the
  // second.
  const Case cases[] = {
      {"a point-sized line", [](TJGdata& d) { d.A_Line(1, 1, 1, 1); }, 0},
      {"line ends closer than the tolerance", [](TJGdata& d) { d.A_Line(0, 0, kNear, -kNear); }, 0},
      {"line ends just apart", [](TJGdata& d) { d.A_Line(0, 0, kFar, 0); }, 1},
      {"a line apart in y only", [](TJGdata& d) { d.A_Line(0, 0, 0, -kFar); }, 1},
      {"a point is never refused", [](TJGdata& d) { d.A_Ten(0, 0); }, 5},
      {"a marker with no size is kept", [](TJGdata& d) { d.A_Mark(0, 0, 0, 0, 99); }, 6},
      {"radius 0", [](TJGdata& d) { d.A_Circle(0, 0, 0); }, 0},
      {"a negative radius", [](TJGdata& d) { d.A_Circle(0, 0, -5); }, 0},
      {"radius exactly 1e-10 lies above the tolerance", [](TJGdata& d) { d.A_Circle(0, 0, 1e-10); },
       2},
      {"an arc of radius 0", [](TJGdata& d) { d.A_Arc(0, 0, kNear, 0, 90, 1, 0); }, 0},
      {"an arc with no flatness is kept", [](TJGdata& d) { d.A_Arc(0, 0, 1, 0, 90, 0, 0); }, 3},
      {"text with no direction", [](TJGdata& d) { d.A_Text(0, 0, 0, kNear, -kNear, u"a"); }, 0},
      {"text direction along y only", [](TJGdata& d) { d.A_Text(0, 0, 0, 0, kFar, u"a"); }, 4},
      {"text of spaces, ideographic spaces and control characters",
       [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u" \u3000\t\r "); }, 0},
      {"an empty text", [](TJGdata& d) { d.A_Text(0, 0, 0, 1, 0, u""); }, 0},
      {"dimension line of no length", [](TJGdata& d) { d.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); },
       0},
      {"dimension text with no direction",
       [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u"x"); }, 0},
      {"a dimension with a blank text is kept",
       [](TJGdata& d) { d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u" "); }, 7},
      {"linear solid of no length", [](TJGdata& d) { d.A_Solid2(0, 0, kNear, 0); }, 0},
      {"triangle with P1 = P2", [](TJGdata& d) { d.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
      {"triangle with P2 = P3", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 1, 1); }, 0},
      {"triangle with P3 = P1", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 1, 0, 0); }, 0},
      {"a triangle", [](TJGdata& d) { d.A_Solid3(0, 0, 1, 0, 1, 1); }, 10},
      {"quadrilateral with P1 = P2 is a triangle",
       [](TJGdata& d) { d.A_Solid4(0, 0, 0, 0, 1, 0, 1, 1); }, 10},
      {"quadrilateral with P1 = P3 is nothing",
       [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 0, 0, 1, 1); }, 0},
      {"quadrilateral with P2 = P4 is nothing",
       [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, 0},
      {"three coinciding corners leave a refused triangle",
       [](TJGdata& d) { d.A_Solid4(0, 0, 0, 0, 0, 0, 1, 1); }, 0},
      {"a quadrilateral", [](TJGdata& d) { d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, 11},
      {"circle solid with no flatness", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 0, 0, 0, 1, 0); }, 0},
      {"circle solid code 1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 1, 1); }, 0},
      {"circle solid code 5", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 1, 5); }, 12},
      {"circle solid code -1", [](TJGdata& d) { d.A_SolidC(0, 0, 1, 1, 0, 0, 1, -1); }, 12},
      {"circle solid of radius 0", [](TJGdata& d) { d.A_SolidC(0, 0, 0, 1, 0, 0, 1, 0); }, 0},
      {"circumference solid code 5", [](TJGdata& d) { d.A_SolidD(0, 0, 1, 1, 0, 0, 1, 5); }, 0},
      {"circumference solid code 100", [](TJGdata& d) { d.A_SolidD(0, 0, 1, -1, 0, 0, 1, 100); },
       13},
      {"ring with inner radius equal to the radius",
       [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 1, 1); }, 0},
      {"ring with inner radius within the tolerance of the radius",
       [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 1, 1 - kNear); }, 0},
      {"ring with inner radius 0", [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 1, 0); }, 0},
      {"ring with no flatness", [](TJGdata& d) { d.A_SolidO(0, 0, 1, kNear, 0, 0, 1, 0.5); }, 0},
      {"a ring", [](TJGdata& d) { d.A_SolidO(0, 0, 1, 1, 0, 0, 1, 0.5); }, 14},
      {"constant-width ring refused alike",
       [](TJGdata& d) { d.A_SolidG(0, 0, 1, 1, 0, 0, 1, 2); }, 0},
      {"a constant-width ring", [](TJGdata& d) { d.A_SolidG(0, 0, 1, 1, 0, 0, 1, 0.5); }, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    // This first append also gives EntNo its first block of slots. The append under test then fits
    // into that block, which is why the expected ent_no_len is the same for accepted and refused
    // rows.
    d.A_Ten(9, 9);  // something already held: the new entry goes after it
    Counts want = counts(d);
    c.run(d);
    if (c.kind != 0) {
      const std::size_t k = AllKinds::index_of(c.kind);
      // Stops the test before want.n is indexed out of range, should a row name a code that
      // AllKinds does not hold.
      ASSERT_LT(k, kKindCount);
      ++want.n[k];
      ++want.ent_n;
      ASSERT_EQ(d.EntN, 2);
      // An order entry holds the kind and the zero-based place among records of that kind. The row
      // that appends a point expects {5, 1}, because the point appended beforehand is number 0;
      // the other kinds expect number 0.
      EXPECT_EQ(d.EntNo[1], (TJwwEntNo{c.kind, want.n[k] - 1}));
    }
    EXPECT_EQ(counts(d), want);
  }
}

TEST(EntityAppends, RecordsTakeTheCurrentAttribute) {
  // The seven attribute fields get seven different values, so two fields swapped on the way into a
  // record would show.
  TJGdata d;
  d.w_IPNo = 8;
  d.A_LGrp(2);
  d.A_Lay(3);
  d.A_Col(4, 0);
  d.A_Ltp(5, 0);
  d.A_Wid(6);
  d.A_Attr(1);
  d.A_PCol(7, 0);
  d.A_SCol(0x123456);
  const TJwwEntAttr pen{8, 2, 3, 4, 5, 6, 1};

  d.A_Line(1, 2, 3, 4);
  EXPECT_EQ(d.EntLine[0], (TJwwEntLine{pen, 0, 1, 2, 3, 4}));
  d.A_Circle(1, 2, 3);
  EXPECT_EQ(d.EntCirc[0], (TJwwEntCircle{pen, 1, 2, 3}));
  // A flatness within the tolerance of zero is replaced by 1.0. The arc after it shows that a real
  // negative flatness keeps its sign and size.
  d.A_Arc(1, 2, 3, 10, 20, kNear, 30);  // no flatness means a circular arc
  EXPECT_EQ(d.EntArc[0], (TJwwEntArc{pen, 1, 2, 3, 10, 20, 1.0, 30}));
  d.A_Arc(1, 2, 3, 10, 20, -0.5, 30);
  EXPECT_EQ(d.EntArc[1].he, -0.5);

  // Points and markers carry the point colour.
  TJwwEntAttr point_pen = pen;
  // Points and markers differ from the pen in colour alone; the other six fields are the current
  // ones.
  point_pen.Col = 7;
  d.A_Ten(5, 6);
  EXPECT_EQ(d.EntPnt[0], (TJwwEntPnt{point_pen, 5, 6}));
  // Two replacements at once: a size within the tolerance of zero becomes 1.0, and code 12 becomes
  // -3. The markers after this fix the limits: -7 and 11 are kept, -8 is replaced like 12, and a
  // size of -2 stays negative.
  d.A_Mark(5, 6, -kNear, 45, 12);
  EXPECT_EQ(d.EntMark[0], (TJwwEntMark{point_pen, 5, 6, 1.0, 45, -3}));
  d.A_Mark(5, 6, -2, 45, -8);
  EXPECT_EQ(d.EntMark[1].bai, -2);
  EXPECT_EQ(d.EntMark[1].cod, -3);
  d.A_Mark(5, 6, 2, 45, -7);
  EXPECT_EQ(d.EntMark[2].cod, -7);
  d.A_Mark(5, 6, 2, 45, 11);
  EXPECT_EQ(d.EntMark[3].cod, 11);

  // Solids carry the solid colour beside the line colour.
  d.A_Solid2(0, 0, 1, 0);
  EXPECT_EQ(d.EntSld2[0], (TJwwEntSld2{pen, 0x123456, 0, 0, 1, 0}));
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  EXPECT_EQ(d.EntSld4[0], (TJwwEntSld4{pen, 0x123456, 0, 0, 1, 0, 1, 1, 0, 1}));
  d.A_SolidC(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 100);
  EXPECT_EQ(d.EntSldC[0], (TJwwEntSldC{pen, 0x123456, 1, 2, 3, 0.5, 0.1, 0.2, 0.3, 100}));
  // The circumference solid goes into EntSldE but uses the record type of the circle solid. The
  // two ring kinds likewise share TJwwEntSldD while having arrays of their own.
  d.A_SolidD(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 0);
  EXPECT_EQ(d.EntSldE[0], (TJwwEntSldC{pen, 0x123456, 1, 2, 3, 0.5, 0.1, 0.2, 0.3, 0}));
  // The last argument is the inner radius. It may be neither zero nor equal to the radius, so 2
  // against a radius of 3 is accepted.
  d.A_SolidO(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 2);
  EXPECT_EQ(d.EntSldO[0], (TJwwEntSldD{pen, 0x123456, 1, 2, 3, 0.5, 0.1, 0.2, 0.3, 2}));
  d.A_SolidG(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 2);
  EXPECT_EQ(d.EntSldG[0], (TJwwEntSldD{pen, 0x123456, 1, 2, 3, 0.5, 0.1, 0.2, 0.3, 2}));

  // Appends leave the current attribute as it was.
  EXPECT_EQ(d.w_IPNo, 8);
  EXPECT_EQ(d.w_Attr, 1);
}

TEST(EntityAppends, DegenerateQuadrilateralsBecomeTheRightTriangle) {
  struct Case {
    const char* why;
    // The four corners as x, y pairs in order P1 to P4; want holds the three corners that must
    // remain, also in order.
    double c[8];
    double want[6];
  };
  // The first four rows drop a different corner and yet leave the same triangle. In the last row
  // the first three x values are 0, 6e-11 and 1.2e-10: P1 and P2 coincide, P2 and P3 coincide, but
  // P1 and P3 do not. Dropping P2 leaves corners 1.2e-10 apart, which is enough; dropping P3 would
  // leave 6e-11, which is not.
  const Case cases[] = {
      {"P1 = P2: P1 P3 P4", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
      {"P1 = P4: P1 P2 P3", {0, 0, 1, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 1, 1}},
      {"P2 = P3: P1 P2 P4", {0, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
      {"P3 = P4: P1 P2 P3", {0, 0, 1, 0, 1, 1, 1, 1}, {0, 0, 1, 0, 1, 1}},
      // Coincidence within the tolerance is not transitive, so the order of
      // the tests shows: P2 = P3 first would give a refused triangle.
      {"P1 = P2 is tested before P2 = P3",
       {0, 0, kNear * 1.2, 0, kNear * 2.4, 0, 1, 1},
       {0, 0, kNear * 2.4, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.A_Solid4(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.c[6], c.c[7]);
    EXPECT_EQ(d.EntSld4N, 0);
    ASSERT_EQ(d.EntSld3N, 1);
    EXPECT_EQ(d.EntNo[0], (TJwwEntNo{kKindSld3, 0}));
    const TJwwEntSld3& t = d.EntSld3[0];
    // Compared exactly, because the remaining corners are copied as given and not averaged.
    EXPECT_EQ((std::vector<double>{t.x1, t.y1, t.x2, t.y2, t.x3, t.y3}),
              std::vector<double>(c.want, c.want + 6));
  }
}

// The reader keeps a solid as the host stored it (corners merge within
// 1e-12); the appends reduce as the writer does (1e-10), so that an appended
// solid is one S_EntAll writes back. Corners 5e-11 apart show the difference.
TEST(EntityAppends, SolidsReduceAsTheWriterNotAsTheReader) {
  TJGdata read;
  // The first two corners are 5e-11 apart, fifty times the reader's tolerance and half that of the
  // appends, so the same solid stays a quadrilateral here and becomes a triangle below.
  read.read_temp_text(u"sl 0 0 5e-11 0 1 0 1 1\n");
  EXPECT_EQ(read.EntSld4N, 1);
  EXPECT_EQ(read.EntSld3N, 0);

  TJGdata appended;
  appended.A_Solid4(0, 0, 5e-11, 0, 1, 0, 1, 1);
  EXPECT_EQ(appended.EntSld4N, 0);
  ASSERT_EQ(appended.EntSld3N, 1);

  // The writer agrees with the appends: the same corners write a triangle.
  appended.S_Init();
  appended.S_Solid4(0, 0, 5e-11, 0, 1, 0, 1, 1);
  // Makes sure there is a line before t_Mem[0] is read. P2 is the corner dropped, so the line
  // holds P1, P3 and P4.
  ASSERT_GE(appended.t_MemN, 1);
  EXPECT_EQ(std::u16string(appended.t_Mem[0]), u"sl 0 0 1 0 1 1");
}

TEST(EntityAppends, Texts) {
  TJGdata d;
  // Host size 3 gets width 4, height 5, spacing 0.5 and colour 6, all unlike the values passed to
  // A_Mjs below, so the record shows which source was used.
  d.Mojisyu[3] = TMojisyu{4, 5, 0.5, 6};
  d.A_Col(9, 0);  // the line colour never reaches a text
  d.A_Mbs(7);
  d.A_Font(u"ＭＳ 明朝");
  // With a size number other than 0 the ones given here do not reach the record; width, height,
  // spacing and colour come from Mojisyu[3].
  d.A_Mjs(3, 1, 1, 1, 1, 0);
  d.A_Text(10, 1, 2, 3, 4, u"  two leading spaces ");
  const TJwwEntText& t = d.EntText[0];
  EXPECT_EQ(t.no, 0);  // kind 10 does not exist
  EXPECT_EQ(t.cc, 7);
  EXPECT_EQ(t.cn, 3);
  EXPECT_EQ((std::vector<double>{t.mw, t.mh, t.md}), (std::vector<double>{4, 5, 0.5}));
  EXPECT_EQ(t.att.Col, 6);  // the size's colour
  EXPECT_EQ((std::vector<double>{t.x1, t.y1, t.x2, t.y2}), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(t.fo, u"ＭＳ 明朝");
  // Spaces matter when deciding whether a text is blank, but the stored string keeps them.
  EXPECT_EQ(t.st, u"  two leading spaces ");

  // With size number 0 the given width, height, spacing and colour go into the record themselves.
  d.A_Mjs(0, 1.5, 2.5, 0.25, 8, 0);
  d.A_Text(9, 0, 0, 1, 0, u"free");
  const TJwwEntText& f = d.EntText[1];
  EXPECT_EQ(f.no, 9);
  EXPECT_EQ(f.cn, 0);
  EXPECT_EQ((std::vector<double>{f.mw, f.mh, f.md}), (std::vector<double>{1.5, 2.5, 0.25}));
  EXPECT_EQ(f.att.Col, 8);

  // Text kinds 10 and -1 both become 0, while 9 above was kept.
  d.A_Text(-1, 0, 0, 1, 0, u"x");
  EXPECT_EQ(d.EntText[2].no, 0);
}

TEST(EntityAppends, DimensionRecords) {
  TJGdata d;
  d.A_LGrp(1);
  d.A_Col(4, 0);
  d.A_Attr(2);
  d.A_Mjs(0, 1.5, 2.5, 0.25, 8, 0);
  d.A_Mbs(3);
  // The text is blank, so the length of the line from (0, 0) to (3, 4) takes its place, which is
  // the "5" expected below.
  d.A_Dim(0, 0, 3, 4, 1, 2, 0.6, 0.8, u"  ");
  const TJwwEntDim& m = d.EntDim[0];
  EXPECT_EQ(d.EntNo[0], (TJwwEntNo{kKindDim, 0}));
  EXPECT_EQ(d.EntLineN, 0);  // the dimension line is no line entity
  // Line type 1 and width 0 are the values of a new object, since this test sets neither.
  const TJwwEntAttr pen{0, 1, 0, 4, 1, 0, 2};
  EXPECT_EQ(m.att, pen);
  EXPECT_EQ(m.lin, (TJwwEntLine{pen, 0, 0, 0, 3, 4}));
  // The text part has the same attribute as the line except for its colour, 8, which comes from
  // the text size.
  EXPECT_EQ(m.txt.att, (TJwwEntAttr{0, 1, 0, 8, 1, 0, 2}));
  EXPECT_EQ(m.txt.no, 2);
  EXPECT_EQ(m.txt.cc, 3);
  EXPECT_EQ(m.txt.cn, 0);
  EXPECT_EQ(m.txt.mw, 1.5);
  EXPECT_EQ((std::vector<double>{m.txt.x1, m.txt.y1, m.txt.x2, m.txt.y2}),
            (std::vector<double>{1, 2, 0.6, 0.8}));
  EXPECT_EQ(m.txt.fo, d.w_Font);
  EXPECT_EQ(m.txt.st, u"5");

  // A text with any visible character is kept as it is, with the spaces around it.
  d.A_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" x ");
  EXPECT_EQ(d.EntDim[1].txt.st, u" x ");
}

// A blank dimension text becomes the line's length exactly as the writer
// makes it, so that an appended dimension is written with the same text.
TEST(EntityAppends, BlankDimensionTextMatchesTheWriter) {
  // Lengths chosen to strain number formatting: one just long enough not to be refused, 0.1 + 0.2
  // with its rounding error, an endless fraction, a negative coordinate and a very large value.
  const double ends[][2] = {{3, 4}, {1, 1}, {1e-10, 0}, {0.1 + 0.2, 0}, {1e6 / 3, 2.5},
                            {-7.123456789, 1e-5}, {1e15, 1}};
  for (const auto& e : ends) {
    SCOPED_TRACE(testing::Message() << e[0] << ", " << e[1]);
    TJGdata d;
    d.A_Dim(0, 0, e[0], e[1], 0, 0, 1, 0, u"");
    d.S_Dim(0, 0, e[0], e[1], 0, 0, 1, 0, u"");
    // The writer puts out three lines here and the text is in the last, so this must hold before
    // t_Mem[2] is read.
    ASSERT_EQ(d.t_MemN, 3);
    // The expected text is the writer's own output and not a fixed string, so the test holds the
    // two to the same format whatever that format is. The text follows an opening quote and has no
    // closing one.
    EXPECT_EQ(u"cs 0 0 1 0 \"" + d.EntDim[0].txt.st, d.t_Mem[2]);
  }
}

TEST(EntityAppends, ExplicitAttributeReplacesAllSeven) {
  // Differs from the current attribute set below in the fields that matter: number, colour and
  // attribute bits. A current value leaking into a record would therefore fail the comparison.
  const TJwwEntAttr at{11, 12, 13, 5, 15, 16, 4};
  TJGdata d;
  d.w_IPNo = 1;
  d.A_Attr(1);
  d.A_PCol(7, 0);
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_SCol(0x654321);

  d.A_Line(at, 0, 0, 1, 0);
  d.A_Ten(at, 0, 0);
  d.A_Mark(at, 0, 0, 1, 0, 1);
  d.A_Circle(at, 0, 0, 1);
  d.A_Arc(at, 0, 0, 1, 0, 90, 1, 0);
  d.A_Text(at, 0, 0, 0, 1, 0, u"t");
  d.A_Solid2(at, 0, 0, 1, 0);
  d.A_Solid3(at, 0, 0, 1, 0, 1, 1);
  d.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1);
  d.A_SolidC(at, 0, 0, 1, 1, 0, 0, 1, 0);
  d.A_SolidD(at, 0, 0, 1, 1, 0, 0, 1, 0);
  // The radius is 2 here and for the ring above, because an inner radius of 1 equal to the radius
  // would be refused and the count below would not reach 13.
  d.A_SolidO(at, 0, 0, 2, 1, 0, 0, 1, 1);
  d.A_SolidG(at, 0, 0, 2, 1, 0, 0, 1, 1);
  EXPECT_EQ(d.EntN, 13);

  EXPECT_EQ(d.EntLine[0].att, at);
  EXPECT_EQ(d.EntPnt[0].att, at);  // colour 5, not the point colour 7
  EXPECT_EQ(d.EntMark[0].att, at);
  EXPECT_EQ(d.EntCirc[0].att, at);
  EXPECT_EQ(d.EntArc[0].att, at);
  EXPECT_EQ(d.EntText[0].att, at);  // colour 5 although size 3 has colour 2
  EXPECT_EQ(d.EntSld2[0].att, at);
  EXPECT_EQ(d.EntSld3[0].att, at);
  EXPECT_EQ(d.EntSld4[0].att, at);
  EXPECT_EQ(d.EntSldC[0].att, at);
  EXPECT_EQ(d.EntSldE[0].att, at);
  EXPECT_EQ(d.EntSldO[0].att, at);
  EXPECT_EQ(d.EntSldG[0].att, at);
  EXPECT_EQ(d.EntSld2[0].Color, 0x654321);  // the solid colour stays the current one
  EXPECT_EQ(d.EntSldG[0].Color, 0x654321);
  // The explicit attribute applies to that one append and must not become the current one.
  EXPECT_EQ(d.w_IPNo, 1);
  EXPECT_EQ(d.w_Attr, 1);
}

TEST(EntityAppends, ExplicitAttributeOnDimensions) {
  const TJwwEntAttr at{11, 12, 13, 5, 15, 16, 4};
  TJGdata d;
  // Colour 9 for host size 3 is unlike both the explicit colour 5 and the host's usual one, so the
  // text's colour can come from just one place.
  d.Mojisyu[3].MjsC = 9;
  d.A_Mjs(3, 0, 0, 0, 0, 0);
  d.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  EXPECT_EQ(d.EntDim[0].att, at);
  EXPECT_EQ(d.EntDim[0].lin.att, at);
  // This is where a dimension differs from a plain text: A_Text with an explicit attribute takes
  // its colour even for a host size, while the text of a dimension keeps the size's colour.
  TJwwEntAttr text_at = at;
  text_at.Col = 9;  // a host size keeps its own colour
  EXPECT_EQ(d.EntDim[0].txt.att, text_at);

  // The free size brings colour 3, which the explicit colour 5 must replace.
  d.A_Mjs(0, 1, 1, 0, 3, 0);
  d.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"d");
  EXPECT_EQ(d.EntDim[1].txt.att, at);  // a free size takes at's colour
}

TEST(EntityAppends, ExplicitAttributeGoesToWhatWasAppended) {
  const TJwwEntAttr at{0, 1, 2, 3, 4, 5, 0};
  TJGdata d;
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  // The method called is that for quadrilaterals, but the record lands in the triangle array.
  // Writing the attribute to the last quadrilateral would change EntSld4[0], which the checks
  // below rule out.
  d.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1);  // P3 = P4: a triangle
  ASSERT_EQ(d.EntSld3N, 1);
  EXPECT_EQ(d.EntSld3[0].att, at);
  EXPECT_NE(d.EntSld4[0].att, at);

  // A refused append gives its attribute to nobody, least of all the last
  // record of the array it would have used.
  d.A_Line(0, 0, 1, 0);
  d.A_Solid3(0, 0, 1, 0, 1, 1);
  d.A_Text(0, 0, 0, 1, 0, u"t");
  // Remembered before the refused calls, so that the records can be compared afterwards. The
  // ASSERT_NE after it matters: if both attributes were equal, the checks below would prove
  // nothing.
  const TJwwEntAttr current = d.EntLine[0].att;
  ASSERT_NE(current, at);
  d.A_Line(at, 0, 0, 0, 0);
  d.A_Solid4(at, 0, 0, 1, 0, 0, 0, 1, 1);  // P1 = P3: nothing
  d.A_Text(at, 0, 0, 0, 1, 0, u" ");
  EXPECT_EQ(d.EntLine[0].att, current);
  EXPECT_EQ(d.EntSld3[1].att, current);
  // Just the layer group is compared, because a text's colour comes from its size and need not
  // match that of the line.
  EXPECT_EQ(d.EntText[0].att.LGrp, current.LGrp);
  // Five appends were accepted: a quadrilateral, two triangles, a line and a text. The three
  // refused ones must not count.
  EXPECT_EQ(d.EntN, 5);
}

// An argument that lives in the array being appended to must survive the
// growth of that array: the 1001st record reallocates it.
TEST(EntityAppends, ArgumentsFromTheGrowingArray) {
  TJGdata d;
  // Exactly 1000 records fill the first block of both arrays, so the next append to either has to
  // grow it.
  for (int i = 0; i < 1000; ++i) {
    d.A_LGrp(i % 16);
    // The forty extra characters make the string too long for the storage common libraries keep
    // inside the string object, so its characters lie in memory that goes away with the old
    // record.
    d.A_Text(0, 0, 0, 1, 0, u"text number " + std::u16string(40, u'x'));
    d.A_Line(0, 0, i + 1, 0);
  }
  ASSERT_EQ(d.EntLine.size(), 1000u);
  // Makes the current layer group differ from that of record 999, which is 999 % 16 = 7. An append
  // that used the current attribute instead of the argument would then fail.
  d.A_LGrp(0);
  d.A_Line(d.EntLine[999].att, 0, 0, 5, 0);
  d.A_Text(d.EntText[999].att, 0, 0, 0, 1, 0, d.EntText[999].st);
  ASSERT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntLine[1000].att, d.EntLine[999].att);
  EXPECT_EQ(d.EntLine[1000].att.LGrp, 999 % 16);
  EXPECT_EQ(d.EntText[1000].att, d.EntText[999].att);
  EXPECT_EQ(d.EntText[1000].st, d.EntText[999].st);
}

TEST(EntityAppends, BlockGrowth) {
  TJGdata d;
  // The x coordinate equals the index, so a record can be recognised after the arrays have moved.
  for (int i = 0; i < 999; ++i) d.A_Ten(i, 0);
  EXPECT_EQ(d.EntPnt.size(), 1000u);
  // A full block is not extended ahead of need: with 1000 records the size is still 1000, and the
  // next record adds another 1000.
  d.A_Ten(0, 0);  // the 1000th
  EXPECT_EQ(d.EntPnt.size(), 1000u);
  EXPECT_EQ(d.EntNo.size(), 1000u);
  d.A_Ten(0, 0);  // the 1001st
  EXPECT_EQ(d.EntPnt.size(), 2000u);
  EXPECT_EQ(d.EntNo.size(), 2000u);
  // The order entry's number counts from zero, so the 1001st point is number 1000.
  EXPECT_EQ(d.EntNo[1000], (TJwwEntNo{kKindPnt, 1000}));
  EXPECT_EQ(d.EntPnt[998].px, 998);  // earlier records survive the growth
  // The records in use end at index 1000, so this is the first unused slot of the new block.
  EXPECT_EQ(d.EntPnt[1001], TJwwEntPnt{});  // slots beyond the count are zero
}

// Counts and arrays are public; appends must stay inside the arrays
// whatever a caller left in them.
TEST(EntityAppends, CountsOutOfStepWithArrays) {
  {
    SCOPED_TRACE("arrays released by DataFree, counts kept");
    TJGdata d;
    d.A_Line(0, 0, 1, 0);
    d.A_Line(0, 0, 2, 0);
    d.DataFree();
    d.A_Line(0, 0, 3, 0);
    // Both sizes are asserted before the counts are used as indices. The checks are written in
    // terms of the counts, so they fix no particular count after recovery, just that the last
    // record is the one appended.
    ASSERT_GE(d.EntLine.size(), static_cast<std::size_t>(d.EntLineN));
    ASSERT_GE(d.EntNo.size(), static_cast<std::size_t>(d.EntN));
    EXPECT_EQ(d.EntLine[static_cast<std::size_t>(d.EntLineN) - 1].x2, 3);
    d.DataInit();
  }
  {
    SCOPED_TRACE("count beyond the array and negative");
    TJGdata d;
    // A count far past an empty array and a negative one: neither can be used as an index until
    // the append has brought count and array back in step.
    d.EntCircN = 5000;
    d.EntN = -3;
    d.A_Circle(0, 0, 1);
    ASSERT_GE(d.EntCirc.size(), static_cast<std::size_t>(d.EntCircN));
    // The last order entry must refer to the last circle, so the two counts have to agree with
    // each other as well as with their arrays.
    EXPECT_EQ(d.EntNo[static_cast<std::size_t>(d.EntN) - 1].no, d.EntCircN - 1);
  }
  {
    SCOPED_TRACE("array shortened by a caller");
    TJGdata d;
    d.A_Ten(0, 0);
    // Leaves one slot for one record. The next append needs index 1, so growth has to depend on
    // the array's real size and not on the count reaching a multiple of 1000.
    d.EntPnt.resize(1);
    d.A_Ten(1, 1);
    ASSERT_EQ(d.EntPntN, 2);
    EXPECT_EQ(d.EntPnt[1].px, 1);
  }
}

}  // namespace
}  // namespace tx58
