/*
 * Checks the one-line count of entities read from a command text and the splitting of that line
 * into rows. Most inputs go through read_text, whose result is dereferenced and given to
 * input_summary; the text that comes back has seven labelled figures in a fixed order, zeros
 * included, parted by U+3000. wrap_status then breaks such a text only at those separators,
 * measuring with a width function the caller supplies.
 */
#include "app/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/reader_support.h"

namespace tx58 {
namespace {

using testing_support::read_text;

// 12 lines, 3 arcs, a triangle and a quadrilateral solid, 1 ring solid.
TEST(Summary, TextOfTheStatusLine) {
  std::u16string in;
  for (int i = 0; i < 12; ++i) in += u"0 0 1 1\r\n";  // repeats count: records, not points
  in += u"ci 0 0 5 0 90 1 0\r\nci 0 0 5 0 360 1 0\r\nci 0 0 5 10 10 1 0\r\n";
  in += u"sl 0 0 1 0 1 1\r\nsl 0 0 1 0 1 1 0 1\r\n";
  in += u"sg 0 0 9 1 0 0 1 5\r\n";
  const auto jg = read_text(in);
  EXPECT_EQ(input_summary(*jg),
            u"線分：12\u3000円弧：3\u3000線形S：0\u3000多角S：2\u3000円S：0\u3000円周S：0"
            u"\u3000円環S：1");
}

TEST(Summary, CountsEveryRecordReadOfItsKind) {
  struct Case {
    const char16_t* input;
    const char16_t* want;
    const char* why;
  };
  // An arc is told by its angles being given, not by its sweep: "ci" from 0 to 360 counts, plain
  // "ci 0 0 5" does not. Among the solids, the one whose first two points coincide is the linear
  // one, while a fourth point equal to the first still leaves a polygon.
  const Case cases[] = {
      {u"", u"線分：0\u3000円弧：0\u3000線形S：0\u3000多角S：0\u3000円S：0\u3000円周S：0\u3000円環S：0",
       "nothing read: every count 0"},
      {u"z3\n5 5 5 5\nci 0 0 1 0 360 1 0\nsc 0 0 1 1 0 0 1 100\nse 0 0 1 1 0 0 1 100\n",
       u"線分：1\u3000円弧：1\u3000線形S：0\u3000多角S：0\u3000円S：1\u3000円周S：1\u3000円環S：0",
       "records without end points are counted all the same"},
      {u"so 0 0 2 1 0 0 1 1\nso 0 0 2 1 0 0 1 1\nsg 0 0 2 1 0 0 1 1\n",
       u"線分：0\u3000円弧：0\u3000線形S：0\u3000多角S：0\u3000円S：0\u3000円周S：0\u3000円環S：3",
       "both ring kinds add up"},
      {u"sl 0 0 0 0 5 5\nsl 0 0 1 0 1 1 0 1\nsl 0 0 1 0 1 1 0 0\n",
       u"線分：0\u3000円弧：0\u3000線形S：1\u3000多角S：2\u3000円S：0\u3000円周S：0\u3000円環S：0",
       "solids count by the array the reader chose"},
      {u"ci 0 0 5\npt 1 1\nch 0 0 1 0 \"字\nBL 0 0 扉\nmsg\n0 0 1 0\ncs 0 0 1 0 \"1\n",
       u"線分：0\u3000円弧：0\u3000線形S：0\u3000多角S：0\u3000円S：0\u3000円周S：0\u3000円環S：0",
       "circles, points, texts, blocks and dimension lines are not shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(input_summary(*read_text(c.input)), c.want);
  }
}

// Rows of the status line for counts too wide for one: broken between kinds,
// never inside one. Each character is one unit wide here.
TEST(Summary, WrapsBetweenKindsOnly) {
  const auto width = [](std::u16string_view t) { return static_cast<int>(t.size()); };
  using Rows = std::vector<std::u16string>;
  struct Case {
    std::u16string text;
    // Room of the first row and of each later row, in units of width.
    int first, other;
    Rows want;
    const char* why;
  };
  // The separator takes room too: 4 + 1 + 4 = 9 fits in 9 but not in 8. In the third case 3 + 1 +
  // 3 fills the first row's 7, then c and d get 3 each.
  const Case cases[] = {
      {u"線分：1\u3000円弧：2", 9, 4, {u"線分：1\u3000円弧：2"}, "fits: one row"},
      {u"線分：1\u3000円弧：2", 8, 4, {u"線分：1", u"円弧：2"}, "one unit short: two rows"},
      {u"a：1\u3000b：2\u3000c：3\u3000d：4", 7, 3, {u"a：1\u3000b：2", u"c：3", u"d：4"},
       "the later rows have their own room"},
      {u"a：10000000\u3000b：2", 5, 5, {u"a：10000000", u"b：2"},
       "a piece wider than its row stands alone, whole"},
      {u"ファイル生成中です", 3, 3, {u"ファイル生成中です"}, "no break in a stage text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(wrap_status(c.text, c.first, c.other, width), c.want);
  }
}

// Seven eight-digit counts, as 10^7 entities of each kind give, joined again
// from the rows, are the summary: nothing is lost at a break.
TEST(Summary, RowsHoldEveryCount) {
  std::u16string in;
  for (int i = 0; i < 3; ++i) in += u"0 0 1 1\r\n";
  const auto jg = read_text(in);
  // Only three records were read, so the figures must come from these count fields, not from
  // walking the records.
  jg->EntLineN = jg->EntArcN = jg->EntSld2N = jg->EntSld3N = jg->EntSldCN = jg->EntSldEN =
      jg->EntSldON = 10000000;
  // Polygon and ring figures each add two counts; zero here keeps them at 10000000.
  jg->EntSld4N = jg->EntSldGN = 0;
  const std::u16string text = input_summary(*jg);
  EXPECT_EQ(text,
            u"線分：10000000\u3000円弧：10000000\u3000線形S：10000000\u3000多角S：10000000"
            u"\u3000円S：10000000\u3000円周S：10000000\u3000円環S：10000000");
  const auto width = [](std::u16string_view t) { return static_cast<int>(t.size()); };
  const auto rows = wrap_status(text, 40, 24, width);
  // The pieces are 11 or 12 wide: 11+1+11+1+12 = 36 of 40, then 12+1+11 = 24 exactly, then 12 and
  // 12, since 25 would not fit.
  ASSERT_EQ(rows.size(), 4u);
  std::u16string joined;
  // A break drops its separator, so one is put back between rows.
  for (const auto& r : rows) joined += (joined.empty() ? u"" : u"\u3000") + r;
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace tx58
