/*
 * Reads small drawings from text and compares the status line built from the parsed records. The
 * line holds seven labelled counts in a fixed order, parted by U+3000, and a kind with no records
 * still shows 0.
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
  // The three ci records sweep 0 to 90, 0 to 360 and 10 to 10 degrees. All count as arcs, because
  // they state angles; a ci with just centre and radius does not, as the last case of the table
  // below shows.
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
  // In the second case z3 adds nothing to the counts, and 5 5 5 5 counts as a line despite its
  // zero length.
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
    // The object from read_text is a temporary that lives until the end of the full expression,
    // long enough for input_summary to read it.
    EXPECT_EQ(input_summary(*read_text(c.input)), c.want);
  }
}

}  // namespace
}  // namespace tx58
