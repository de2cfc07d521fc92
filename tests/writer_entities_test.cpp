/*
 * Checks which text lines the entity calls of TJGdata append to its command buffer, and which
 * input makes them append nothing. Tables of cases go through check(), which gives each case a
 * new, initialised object, runs its calls and compares the whole buffer with the expected lines.
 * Two tests work without such a table: one also saves the buffer to a file and reads it back with
 * a second object, the other looks at the polyline list and its count directly. Many coordinates
 * lie just inside or just outside a tolerance of 1e-10, so the expected digits also show which
 * input was used.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.h"
#include "reader_support.h"
#include "platform/file.h"
#include "scratch.h"

namespace tx58 {
namespace {

using testing_support::Lines;

using testing_support::lines_of;

// One row of a table: the calls to make and the complete buffer they must leave. An empty want
// says that the calls write nothing.
struct Case {
  const char* why;
  // A plain function pointer, so the lambdas in the tables cannot capture; whatever a case needs
  // must be a constant or be built inside it.
  void (*run)(TJGdata&);
  Lines want;
};

// Takes the half-open range from begin to end, so tables of different lengths share one function.
// A mismatch is reported with the row's why and the remaining rows still run.
void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->why);
    // A new object per row keeps buffered lines and collected polyline segments from leaking into
    // the next row.
    TJGdata g;
    g.S_Init();
    c->run(g);
    // The whole list is compared, so a surplus line fails as surely as a missing one. It also
    // shows that S_Init adds no line, or the rows expecting nothing would fail.
    EXPECT_EQ(lines_of(g), c->want);
  }
}

// Within the tolerance of 1e-10, and just beyond it.
constexpr double kNear = 5e-11;
// Both constants remain visible when added to 1 or 2, because neighbouring Doubles there are less
// than 1e-15 apart. So 1 + kNear is a different number from 1, yet counts as the same coordinate.
constexpr double kFar = 2e-10;

TEST(EntityCommands, LinesPointsAndMarkers) {
  const Case cases[] = {
      {"a point-sized line", [](TJGdata& g) { g.S_Line(0, 0, 0, 0); }, {}},
      {"ends closer than the tolerance", [](TJGdata& g) { g.S_Line(0, 0, kNear, kNear); }, {}},
      {"ends just apart", [](TJGdata& g) { g.S_Line(0, 0, kFar, 0); }, {u"0 0 2E-10 0"}},
      {"a negative difference is measured by size",
       [](TJGdata& g) {
         // The end is 2e-10 away in the negative direction. A test on the signed difference would
         // take it for a point and drop the line.
         g.S_Line(0, 0, -kFar, 0);
         g.S_Line(0, 0, 0, -kFar);
       },
       {u"0 0 -2E-10 0", u"0 0 0 -2E-10"}},
      {"equal x alone is no point", [](TJGdata& g) { g.S_Line(1, 2, 1, 4); }, {u"1 2 1 4"}},
      {"four numbers, no keyword, general number format",
       [](TJGdata& g) { g.S_Line(0.1 + 0.2, -0.00001, 1234567890123456.0, 2.0 / 3); },
       {u"0.3 -1E-5 1.23456789012346E15 0.666666666666667"}},
      {"negative zero is written as 0",
       [](TJGdata& g) { g.S_Line(-0.0, 1, 2, -0.0); },
       {u"0 1 2 0"}},
      {"a point", [](TJGdata& g) { g.S_Ten(1.5, -2); }, {u"pt 1.5 -2"}},
      {"a marker with no size gets size 1",
       [](TJGdata& g) {
         // The third argument is the size. Zero and 5e-11 of either sign all come out as 1, so
         // closeness to zero is judged by magnitude.
         g.S_Mark(0, 0, 0, 0, -1);
         g.S_Mark(0, 0, kNear, 0, -1);
         g.S_Mark(0, 0, -kNear, 0, -1);
       },
       {u"pt 0 0 1 0 -1", u"pt 0 0 1 0 -1", u"pt 0 0 1 0 -1"}},
      {"a tiny but real size, and a negative one, stay",
       [](TJGdata& g) {
         // Only a size near zero is replaced: 1e-10 itself is already kept, and so is -2 with its
         // sign.
         g.S_Mark(0, 0, 1e-10, 0, 1);
         g.S_Mark(1, 2, -2, 45, 1);
       },
       {u"pt 0 0 1E-10 0 1", u"pt 1 2 -2 45 1"}},
      {"marker codes outside -7..11 become -3",
       [](TJGdata& g) {
         // 12 and -8 are the first codes outside the range, 11 and -7 the last ones inside, so a
         // limit moved by one shows up here.
         g.S_Mark(0, 0, 1, 0, 12);
         g.S_Mark(0, 0, 1, 0, -8);
         g.S_Mark(0, 0, 1, 0, 11);
         g.S_Mark(0, 0, 1, 0, -7);
       },
       {u"pt 0 0 1 0 -3", u"pt 0 0 1 0 -3", u"pt 0 0 1 0 11", u"pt 0 0 1 0 -7"}},
  };
  check(std::begin(cases), std::end(cases));
}

// Radius and flatness follow different rules: a radius must be positive, so -5 is dropped, while a
// flatness need only differ from zero, so -1 is written.
TEST(EntityCommands, CirclesAndArcs) {
  const Case cases[] = {
      {"negative radius", [](TJGdata& g) { g.S_Circle(0, 0, -5); }, {}},
      {"radius within the tolerance", [](TJGdata& g) { g.S_Circle(0, 0, kNear); }, {}},
      // Compared in extended precision, the Double 1e-10 is above the tolerance.
      {"radius of exactly the Double 1e-10",
       [](TJGdata& g) { g.S_Circle(0, 0, 1e-10); },
       {u"ci 0 0 1E-10"}},
      {"a circle", [](TJGdata& g) { g.S_Circle(1, 2, 3); }, {u"ci 1 2 3"}},
      {"a full arc keeps the seven-number form",
       [](TJGdata& g) { g.S_Arc(0, 0, 5, 0, 360, 1, 0); },
       {u"ci 0 0 5 0 360 1 0"}},
      {"flatness 0 and near 0 of either sign",
       [](TJGdata& g) {
         g.S_Arc(0, 0, 5, 0, 90, 0, 0);
         g.S_Arc(0, 0, 5, 0, 90, kNear, 0);
         g.S_Arc(0, 0, 5, 0, 90, -kNear, 0);
       },
       {}},
      {"a negative flatness is an arc",
       [](TJGdata& g) { g.S_Arc(1, 2, 5, 10, 80.5, -1, 30); },
       {u"ci 1 2 5 10 80.5 -1 30"}},
      {"an arc with no radius", [](TJGdata& g) { g.S_Arc(0, 0, 0, 0, 90, 1, 0); }, {}},
      {"the Double 1e-10 as radius and flatness",
       [](TJGdata& g) { g.S_Arc(0, 0, 1e-10, 0, 90, 1e-10, 0); },
       {u"ci 0 0 1E-10 0 90 1E-10 0"}},
  };
  check(std::begin(cases), std::end(cases));
}

// The kind code picks the keyword: in these rows 0 gives ch, 1 cv, 2 cs, 5 cp and 9 c2. A text
// needs both something visible and a direction, or no line is written.
TEST(EntityCommands, Texts) {
  const Case cases[] = {
      {"kind code to keyword",
       [](TJGdata& g) {
         g.S_Text(5, 0, 0, 1, 0, u"A");
         g.S_Text(9, 0, 0, 1, 0, u"B");
       },
       {u"cp 0 0 1 0 \"A", u"c2 0 0 1 0 \"B"}},
      {"unknown kind codes are ch",
       [](TJGdata& g) {
         // One code past each end of the known kinds, so neither may be used as an index into the
         // keywords unchecked.
         g.S_Text(10, 0, 0, 1, 0, u"A");
         g.S_Text(-1, 0, 0, 1, 0, u"A");
       },
       {u"ch 0 0 1 0 \"A", u"ch 0 0 1 0 \"A"}},
      {"blank texts: spaces, ideographic spaces, control characters",
       [](TJGdata& g) {
         g.S_Text(0, 0, 0, 1, 0, u" 　 ");
         g.S_Text(0, 0, 0, 1, 0, u"\t");
         g.S_Text(0, 0, 0, 1, 0, u"");
       },
       {}},
      {"the text keeps its own spaces and quotes",
       [](TJGdata& g) {
         // One quote opens the text and none closes it. Quotes inside are not doubled or escaped:
         // the two at the start of the second result are the opening one and the text's own.
         g.S_Text(0, 0, 0, 1, 0, u" A ");
         g.S_Text(2, 0, 0, 1, 0, u"\"壁\" ｱ");
       },
       {u"ch 0 0 1 0 \" A ", u"cs 0 0 1 0 \"\"壁\" ｱ"}},
      {"no direction",
       [](TJGdata& g) {
         g.S_Text(0, 1, 1, 0, 0, u"A");
         g.S_Text(0, 1, 1, kNear, -kNear, u"A");
       },
       {}},
      {"a direction along one axis is enough",
       [](TJGdata& g) { g.S_Text(1, 1.5, -2, 0, -3, u"縦"); },
       {u"cv 1.5 -2 0 -3 \"縦"}},
  };
  check(std::begin(cases), std::end(cases));
}

// A dimension is three lines in a fixed order: msg, the line, then its text as cs. Either part
// being unusable must suppress all three, so both have to be checked before msg is written. For a
// blank text the length is used: from 0,0 to 3,4 it is 5. Rounding affects only that text;
// 0.12345678901234567 becomes 0.123456789 there, while the line keeps 15 digits. With 1e300,
// dividing by 1e-10 gives 1e310, beyond the range of a Double, yet the length must survive.
TEST(EntityCommands, Dimensions) {
  const Case cases[] = {
      {"a blank text becomes the line's length",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" "); },
       {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \"5"}},
      {"a given text is kept as it is",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" 12.5 "); },
       {u"msg", u"0 0 3 4", u"cs 1 2 1 0 \" 12.5 "}},
      {"the length is rounded to a multiple of 1e-10",
       [](TJGdata& g) { g.S_Dim(0, 0, 0.12345678901234567, 0, 0, 0, 1, 0, u""); },
       {u"msg", u"0 0 0.123456789012346 0", u"cs 0 0 1 0 \"0.123456789"}},
      {"a length just above the tolerance",
       [](TJGdata& g) { g.S_Dim(0, 0, 3e-10, 0, 0, 0, 1, 0, u""); },
       {u"msg", u"0 0 3E-10 0", u"cs 0 0 1 0 \"3E-10"}},
      {"a huge length survives the rounding",
       [](TJGdata& g) { g.S_Dim(0, 0, 1e300, 0, 0, 0, 1, 0, u""); },
       {u"msg", u"0 0 1E300 0", u"cs 0 0 1 0 \"1E300"}},
      {"a dimension line of no length writes nothing at all",
       [](TJGdata& g) { g.S_Dim(1, 1, 1 + kNear, 1, 0, 0, 1, 0, u"A"); },
       {}},
      {"a text with no direction writes nothing at all",
       [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 0, 0, kNear, kNear, u"A"); },
       {}},
  };
  check(std::begin(cases), std::end(cases));
}

// A text is caller text: a CR or LF in it would start a line (and so a
// command) of its own, a NUL would end the file there. The reader drops every
// control character of a text anyway, so they are left out when it is written.
TEST(EntityCommands, TextsWithControlCharactersStayOneLine) {
  using namespace std::literals;
  // Hides the outer Case within this test. The views point at string literals, which outlive the
  // table.
  struct Case {
    const char* why;
    std::u16string_view text, want;
  };
  // The sv suffix carries the length of each literal; without it the text with a NUL would end at
  // the a.
  const Case cases[] = {
      {"a line feed would start a command", u"a\nlg5"sv, u"alg5"sv},
      {"a carriage return", u"a\rb"sv, u"ab"sv},
      {"CR LF", u"a\r\nb"sv, u"ab"sv},
      {"a NUL would end the file", u"a\0b"sv, u"ab"sv},
      {"a tab", u"a\tb"sv, u"ab"sv},
      {"other controls; spaces and DEL stay", u"\x01" u"a\x1b b\x1f\x7f"sv, u"a b\x7f"sv},
      {"a break at the end", u"端点\r\n"sv, u"端点"sv},
  };
  TJGdata g;
  g.S_Init();
  // Each pass adds four lines: one for the text and three for the dimension. Seven cases make 28,
  // and the blank text after the loop adds none.
  for (const Case& c : cases) {
    g.S_Text(0, 0, 0, 1, 0, c.text);
    g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, c.text);
  }
  // Only controls: as blank as no text at all.
  g.S_Text(0, 0, 0, 1, 0, u"\r\n"sv);
  EXPECT_EQ(g.t_Mem[0], u"ch 0 0 1 0 \"alg5");
  EXPECT_EQ(g.t_Mem[3], u"cs 0 0 1 0 \"alg5");

  const testing_support::ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  ASSERT_TRUE(g.SaveTempFile(path));
  std::string bytes;
  ASSERT_TRUE(read_file_bytes(path, bytes));
  // Every line written is one line of the file, ended by its own CR LF.
  int lines = 0;
  // Walks the file one line at a time; at is the start of the current line and lines counts those
  // finished.
  for (std::size_t at = 0; at < bytes.size(); ++lines) {
    const std::size_t end = bytes.find("\r\n", at);
    // Must stop the test here: going on with npos would wrap at round to the start of the file and
    // the loop would not end.
    ASSERT_NE(end, std::string::npos);
    // The first CR, LF or NUL from the start of the line must be its own terminator. The length 3
    // is given so that the NUL belongs to the set.
    EXPECT_EQ(bytes.find_first_of(std::string_view("\r\n\0", 3), at), end) << "line " << lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, g.t_MemN);

  // A second object reads the file, so the result depends on the bytes alone and not on what the
  // writer still holds.
  TJGdata back;
  ASSERT_TRUE(back.OpenTempFile(path));
  // The counts must match before the loop below indexes the arrays. They also show that a
  // dimension's cs line is not counted as a text of its own.
  ASSERT_EQ(back.EntTextN, static_cast<int>(std::size(cases)));
  ASSERT_EQ(back.EntDimN, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].why);
    EXPECT_EQ(back.EntText[i].st, cases[i].want);
    EXPECT_EQ(back.EntDim[i].txt.st, cases[i].want);
  }
  // Had the lg5 from the first case become a line of its own, the reader would have taken it as a
  // command.
  EXPECT_EQ(back.CurLGrp, 0);
}

// Corners that coincide reduce the shape. A quadrilateral with two neighbouring corners together
// becomes a triangle, with two opposite corners together it is dropped, and a triangle or linear
// solid with two corners together is dropped as well.
TEST(EntityCommands, CornerSolids) {
  const Case cases[] = {
      {"linear solid",
       [](TJGdata& g) {
         g.S_Solid2(0, 0, 1, 1);
         g.S_Solid2(1, 1, 1 + kNear, 1);
       },
       {u"sl 0 0 1 1"}},
      {"triangle", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 1, 1); }, {u"sl 0 0 1 0 1 1"}},
      {"triangle with any two corners together",
       [](TJGdata& g) {
         // The three calls join corners 1 and 2, then 2 and 3, then 1 and 3, so every pair is
         // compared.
         g.S_Solid3(0, 0, kNear, 0, 1, 1);
         g.S_Solid3(0, 0, 1, 1, 1, 1 + kNear);
         g.S_Solid3(0, 0, 1, 1, 0, kNear);
       },
       {}},
      {"quadrilateral",
       [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
       {u"sl 0 0 1 0 1 1 0 1"}},
      // Corners within the tolerance differ in their digits, which shows the
      // triangle chosen.
      {"P1 = P2: P1 P3 P4",
       [](TJGdata& g) { g.S_Solid4(0, 0, kNear, 0, 1, 0, 1, 1); },
       {u"sl 0 0 1 0 1 1"}},
      {"P1 = P3: nothing", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, kNear, 0, 1, 1); }, {}},
      {"P1 = P4: P1 P2 P3",
       [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, kNear, 0); },
       {u"sl 0 0 1 0 1 1"}},
      {"P2 = P3: P1 P2 P4",
       [](TJGdata& g) { g.S_Solid4(0, 0, 2, 0, 2 + kNear, 0, 3, 3); },
       {u"sl 0 0 2 0 3 3"}},
      {"P2 = P4: nothing", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 1, kNear); }, {}},
      {"P3 = P4: P1 P2 P3",
       [](TJGdata& g) { g.S_Solid4(0, 0, 2, 0, 3, 3, 3, 3 + kNear); },
       {u"sl 0 0 2 0 3 3"}},
      {"three corners together: nothing",
       [](TJGdata& g) { g.S_Solid4(0, 0, 0, 0, kNear, 0, 1, 1); },
       {}},
      {"two pairs together leave a segment: nothing",
       [](TJGdata& g) { g.S_Solid4(0, 0, kNear, 0, 1, 1, 1, 1); },
       {}},
      {"corners just apart are a quadrilateral",
       [](TJGdata& g) { g.S_Solid4(0, 0, kFar, 0, 1, 1, 0, 1); },
       {u"sl 0 0 2E-10 0 1 1 0 1"}},
  };
  check(std::begin(cases), std::end(cases));
}

// A shape code that is not accepted drops the solid instead of being replaced, unlike the code of
// a marker. The accepted codes differ between sc and se.
TEST(EntityCommands, ArcSolids) {
  const Case cases[] = {
      {"circle solid shape codes 100, 5, 0, -1",
       [](TJGdata& g) {
         // Seven calls, four lines: 1, 2 and -2 write nothing.
         for (int cod : {100, 5, 0, -1, 1, 2, -2})
           g.S_SolidC(1, 2, 3, 1, 0, 0, 6.283185307179586, cod);
       },
       {u"sc 1 2 3 1 0 0 6.28318530717959 100", u"sc 1 2 3 1 0 0 6.28318530717959 5",
        u"sc 1 2 3 1 0 0 6.28318530717959 0", u"sc 1 2 3 1 0 0 6.28318530717959 -1"}},
      {"circumference solid shape codes 100 and 0",
       [](TJGdata& g) {
         // 5 and -1, valid for S_SolidC, write nothing here.
         for (int cod : {100, 0, 5, -1}) g.S_SolidD(1, 2, 3, 0.5, 0.25, 1, 2, cod);
       },
       {u"se 1 2 3 0.5 0.25 1 2 100", u"se 1 2 3 0.5 0.25 1 2 0"}},
      {"no radius or flatness",
       [](TJGdata& g) {
         // The first and third calls fail on the radius, the second and fourth on the flatness.
         g.S_SolidC(0, 0, kNear, 1, 0, 0, 1, 0);
         g.S_SolidC(0, 0, 1, -kNear, 0, 0, 1, 0);
         g.S_SolidD(0, 0, -1, 1, 0, 0, 1, 0);
         g.S_SolidD(0, 0, 1, 0, 0, 0, 1, 0);
       },
       {}},
      {"negative flatness is kept",
       [](TJGdata& g) { g.S_SolidC(0, 0, 1, -1, 0, 0, 1, 0); },
       {u"sc 0 0 1 -1 0 0 1 0"}},
      {"ring solids",
       [](TJGdata& g) {
         // The last argument is the inner radius, which must be above zero and smaller than the
         // outer one by more than the tolerance.
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 0.5);
         g.S_SolidG(0, 0, 1, 0.5, 0.1, 0.2, 0.3, 0.25);
       },
       {u"so 0 0 1 1 0 0 1 0.5", u"sg 0 0 1 0.5 0.1 0.2 0.3 0.25"}},
      {"inner radius equal to, above, or within the tolerance of the outer",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 1);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 1, 2);
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 1 - kNear);
       },
       {}},
      {"inner radius just inside the outer",
       [](TJGdata& g) { g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 1 - 1e-9); },
       {u"so 0 0 1 1 0 0 1 0.999999999"}},
      {"no inner radius, no outer radius, no flatness",
       [](TJGdata& g) {
         g.S_SolidO(0, 0, 1, 1, 0, 0, 1, 0);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 1, -0.5);
         // The inner radius is half the outer one here, so the order of the two is right and only
         // their size rules the ring out.
         g.S_SolidG(0, 0, kNear, 1, 0, 0, 1, kNear / 2);
         g.S_SolidO(0, 0, 1, kNear, 0, 0, 1, 0.5);
       },
       {}},
  };
  check(std::begin(cases), std::end(cases));
}

// S_PLineSet collects segments, S_PLine writes them, and S_PLineReset must come before the next
// polyline. The brackets pl and # appear only around more than one segment.
TEST(EntityCommands, Polylines) {
  const Case cases[] = {
      {"brackets alone",
       [](TJGdata& g) {
         g.S_PLineStart();
         g.S_PLineEnd();
       },
       {u"pl", u"#"}},
      {"nothing collected", [](TJGdata& g) { g.S_PLine(); }, {}},
      {"one segment is a plain line",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLine();
       },
       {u"0 0 1 0"}},
      {"two segments in brackets",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
       },
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
      {"a point-sized segment inside is left out",
       [](TJGdata& g) {
         // The middle segment is 5e-11 long and is skipped, while the two around it stay in one
         // pair of brackets.
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, kNear);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
       },
       {u"pl", u"0 0 1 0", u"1 0 1 1", u"#"}},
      {"writing does not empty the list",
       [](TJGdata& g) {
         // The second S_PLine writes the same segment again, so a caller who forgets the reset
         // repeats the old segments.
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLine();
         g.S_PLine();
       },
       {u"0 0 1 0", u"0 0 1 0"}},
      {"after a reset nothing is left",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLineReset();
         g.S_PLine();
       },
       {}},
      {"a new polyline after a reset",
       [](TJGdata& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLineReset();
         g.S_PLineSet(5, 5, 6, 6);
         g.S_PLine();
       },
       {u"5 5 6 6"}},
  };
  check(std::begin(cases), std::end(cases));
}

// No S_Init is called here: collecting and writing segments works on a newly made object.
TEST(EntityCommands, PolylineListGrowsByOne) {
  TJGdata g;
  for (int i = 1; i <= 3; ++i) {
    g.S_PLineSet(i, 0, i, 1);
    EXPECT_EQ(g.t_PLineN, i);
    EXPECT_EQ(g.t_PLine.size(), static_cast<std::size_t>(i));
  }
  EXPECT_EQ(g.t_PLine[2], (TJwwPLine{3, 0, 3, 1}));
  // A count that disagrees with the list (the fields are public) is safe.
  g.t_PLineN = 50;
  // The count says 50 but three segments are stored, so the writing has to stop at the end of the
  // list.
  g.S_PLine();
  g.t_PLineN = -4;
  // A negative count means nothing to write, and the next S_PLineSet starts again at 1.
  g.S_PLine();
  g.S_PLineSet(9, 9, 8, 8);
  EXPECT_EQ(g.t_PLineN, 1);
  // These five lines all come from the call with the count at 50; the call with -4 added none, not
  // even empty brackets.
  EXPECT_EQ(lines_of(g), (Lines{u"pl", u"1 0 1 1", u"2 0 2 1", u"3 0 3 1", u"#"}));
}

}  // namespace
}  // namespace tx58
