// The 1.1.0 spellings of renamed public functions still compile and give
// what the new names give.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "endpoints/extract.h"
#include "exchange/check.h"
#include "exchange/entity_kinds.h"
#include "exchange/geometry_ops.h"
#include "exchange/jgdata.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace tx58 {
namespace {

TEST(DeprecatedNames, FreeFunctionsForward) {
  TJGdata d;
  d.read_temp_text(u"0 0 3 4\nci 0 0 5\n");
  // ASSERT, not EXPECT: the checks below read EntLine[0], so the test stops here if no line was
  // parsed.
  ASSERT_EQ(d.EntLineN, 1);
  EXPECT_EQ(LineLength(d.EntLine[0]), line_length(d.EntLine[0]));
  EXPECT_EQ(CheckHeld(d).size(), check_held(d).size());
  EXPECT_EQ(HeldOf(d, kKindCircle), held_count(d, kKindCircle));
  std::size_t old_kinds = 0, new_kinds = 0;
  // The lambdas ignore their argument, so this compares how many calls each spelling makes, not
  // which kinds or their order.
  ForEachKind([&](auto) { ++old_kinds; });
  for_each_kind([&](auto) { ++new_kinds; });
  EXPECT_EQ(old_kinds, new_kinds);
  // A reference comes back as the same reference.
  EXPECT_EQ(EntityAttr(d, d.EntNo[1]), entity_attr(d, d.EntNo[1]));
  // Changes d, so it comes after the comparisons. Only the old name is called: x1 goes from 0 to
  // 1, and a second move would make it 2.
  MoveAll(d, 1, 0);
  EXPECT_EQ(d.EntLine[0].x1, 1);
}

TEST(DeprecatedNames, MembersForward) {
  TJGdata d;
  d.ReadTempText(u"0 0 1 1\n");
  EXPECT_EQ(d.EntLineN, 1);
  d.send_line(u"a");
  d.send_ascii("b");
  EXPECT_EQ(d.t_MemN, 2);

  std::vector<T1pField> pts = {{1, 2, 0}};
  PointIndex index(PointIndex::RunSecret());
  index.Reserve(1, pts.data());
  index.Add(pts.data());
  // The index holds just (1, 2), so a hit and a miss are both checked.
  EXPECT_TRUE(index.Contains(1, 2, pts.data()));
  EXPECT_FALSE(index.Contains(1, 3, pts.data()));
  EXPECT_EQ(PointIndex::KeyOf(1, 2).h, PointIndex::key_of(1, 2).h);
  // A difference of 1e-11 must still count as near; exact equality would fail here.
  EXPECT_TRUE(PointIndex::Near(0, 0, 0, 1e-11));
  EXPECT_EQ(index.Spilled(), 0u);
  index.Clear();
  EXPECT_EQ(index.size(), 0);
}

}  // namespace
}  // namespace tx58
