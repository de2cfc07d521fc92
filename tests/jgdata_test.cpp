#include "exchange/jgdata.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/entity_kinds.h"
#include "reader_support.h"

namespace tx58 {
namespace {

using testing_support::read_text;

std::u16string plain_lines(int count) {
  std::u16string s;
  for (int i = 0; i < count; ++i) s += u"0 0 1 1\r\n";
  return s;
}

TEST(JGdata, FreshObject) {
  TJGdata d;
  EXPECT_EQ(d.EntN, 0);
  EXPECT_TRUE(d.EntNo.empty());
  for_each_kind([&](auto kind) {
    EXPECT_EQ(kind.count(d), 0) << kind.name();
    EXPECT_TRUE(kind.records(d).empty()) << kind.name();
  });
  EXPECT_EQ(d.IPoints.size(), 100u);
  EXPECT_EQ(d.LayName.size(), 256u);
  EXPECT_EQ(d.LayStat.size(), 256u);
  EXPECT_EQ(d.LGrpName.size(), 16u);
  EXPECT_EQ(d.LGrpStat.size(), 16u);
  // Nine units: full-width M and S, an ASCII space, then katakana.
  EXPECT_EQ(d.w_Font, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
  EXPECT_TRUE(d.CurFont.empty());
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(d.Mojisyu[static_cast<std::size_t>(k)], (TMojisyu{3, 3, 0, 2}));
  for (double s : d.LGrpScale) EXPECT_EQ(s, 1.0);
  EXPECT_EQ(d.ZumenXsize, 1189.0);
  EXPECT_EQ(d.ZumenYsize, 841.0);
  for (int v : d.RGB) EXPECT_EQ(v, 0);
  // Values the first entity takes when the file sets none.
  TJwwEntAttr at;
  d.SetEntAttr(at);
  EXPECT_EQ(at, (TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(d.w_PtCol, 1);
  EXPECT_EQ(d.w_SlCol, 0);
  EXPECT_EQ(d.w_Mjs, 1);
  EXPECT_EQ(d.CurMjs, 1);
  EXPECT_EQ(d.CurCol, 1);
  EXPECT_EQ(d.CurLtp, 1);
}

TEST(JGdata, BlockGrowth) {
  struct Case { int lines; std::size_t len; };
  const Case cases[] = {
      {1, 1000},     // the first record opens a whole block
      {1000, 1000},  // the 1000th fills it without growing
      {1001, 2000},  // the 1001st opens the next block
      {2001, 3000},  // and so on at every 1000 + 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    const auto d = read_text(plain_lines(c.lines));
    EXPECT_EQ(d->EntLineN, c.lines);
    EXPECT_EQ(d->EntN, c.lines);
    EXPECT_EQ(d->EntLine.size(), c.len);
    EXPECT_EQ(d->EntNo.size(), c.len);
    // Slots past the count are zero.
    if (c.len > static_cast<std::size_t>(c.lines)) {
      EXPECT_EQ(d->EntLine[static_cast<std::size_t>(c.lines)], TJwwEntLine{});
      EXPECT_EQ(d->EntNo[static_cast<std::size_t>(c.lines)], TJwwEntNo{});
    }
    EXPECT_EQ(d->EntNo[static_cast<std::size_t>(c.lines) - 1], (TJwwEntNo{1, c.lines - 1}));
  }
}

TEST(JGdata, SetEntNoOnEmptyObject) {
  TJGdata d;
  d.SetEntNo(4, 0);
  EXPECT_EQ(d.EntN, 1);
  ASSERT_EQ(d.EntNo.size(), 1000u);
  EXPECT_EQ(d.EntNo[0], (TJwwEntNo{4, 0}));
}

// Counts are public: whatever a caller left in them, a new entry lands inside
// the array, at the index the count then gives.
TEST(JGdata, SetEntNoWithCountOutOfStep) {
  struct Case { const char* what; int count; std::size_t len; int want_n; std::size_t want_len; };
  const Case cases[] = {
      {"count beyond an empty array", 7, 0, 1, 1000},
      {"negative count", -3, 0, 1, 1000},
      {"count beyond a shortened array", 1500, 2, 3, 1000},
      {"count within the array", 5, 1000, 6, 1000},
      // The block rule sets the length at 1, 1001, ...: a longer array is cut.
      {"count set back in a longer array", 0, 5000, 1, 1000},
      {"count set back to a block start", 1000, 5000, 1001, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TJGdata d;
    d.EntNo.resize(c.len);
    d.EntN = c.count;
    d.SetEntNo(4, 9);
    EXPECT_EQ(d.EntN, c.want_n);
    ASSERT_GE(d.EntNo.size(), static_cast<std::size_t>(d.EntN));
    EXPECT_EQ(d.EntNo.size(), c.want_len);
    EXPECT_EQ(d.EntNo[static_cast<std::size_t>(d.EntN) - 1], (TJwwEntNo{4, 9}));
  }
}

TEST(JGdata, SetEntAttrCopiesWithoutResetting) {
  TJGdata d;
  d.w_Attr = 5;
  d.w_IPNo = 7;
  d.w_LGrp = 3;
  TJwwEntAttr at;
  d.SetEntAttr(at);
  EXPECT_EQ(at, (TJwwEntAttr{7, 3, 0, 1, 1, 0, 5}));
  EXPECT_EQ(d.w_Attr, 5);
  EXPECT_EQ(d.w_IPNo, 7);
}

TEST(JGdata, CopyEntAttrCopiesAllSeven) {
  TJwwEntAttr a1;
  const TJwwEntAttr a2{9, 2, 3, 4, 5, 6, 17};
  TJGdata::CopyEntAttr(a1, a2);
  EXPECT_EQ(a1, a2);
}

TEST(JGdata, DataInitResetsAllButRGB) {
  const auto d = read_text(
      u"hrgb 1 2 3 4 5 6 7 8\n"
      u"lc5\nlg3 1\nlgnName\ncn$Font\nhp4 1 2\nbz\npl\n"
      u"0 0 1 1\nci 0 0 1\nch 0 0 1 0 \"t\n");
  ASSERT_EQ(d->EntN, 3);
  d->DataInit();
  EXPECT_EQ(d->EntN, 0);
  EXPECT_TRUE(d->EntNo.empty());
  for_each_kind([&](auto kind) {
    EXPECT_EQ(kind.count(*d), 0) << kind.name();
    EXPECT_TRUE(kind.records(*d).empty()) << kind.name();
    EXPECT_EQ(kind.records(*d).capacity(), 0u) << kind.name() << ": the storage goes too";
  });
  EXPECT_EQ(static_cast<const WriterState&>(*d), WriterState{});
  EXPECT_EQ(d->EntSunLine, (TJwwEntLine{{0, 0, 0, 1, 1, 0, 0}, 0, 0, 0, 1, 0}));
  EXPECT_EQ(d->LGrpStat[3], 0);
  EXPECT_TRUE(d->LGrpName[3].empty());
  EXPECT_FALSE(d->IPoints[4].flg);
  EXPECT_EQ(d->IPointN, 0);
  EXPECT_FALSE(d->Zusun);
  EXPECT_EQ(d->w_CrvNo, 0);
  EXPECT_FALSE(d->w_CrvFl);
  EXPECT_TRUE(d->CurFont.empty());
  EXPECT_EQ(d->CurCol, 1);
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(d->RGB[static_cast<std::size_t>(k)], k);
  // The first-value flags are back: the next read takes its own current values.
  d->read_temp_text(u"lc7\nlc8\n");
  EXPECT_EQ(d->CurCol, 7);
}

// S_Init forgets everything the writer remembers, and only that: what the
// reader follows (the curve, the attribute bits) stays.
TEST(JGdata, SInitBringsBackTheWriterStartState) {
  TJGdata d;
  d.S_LGrp(3);
  d.S_Lay(4);
  d.S_Col(5, 0);
  d.S_Ltp(2, 0);
  d.WidF = true;
  d.S_Wid(3);
  d.S_Mjs(0, 4, 5, 1, 3, 0);
  d.S_Mbs(2);
  d.S_Font(u"Arial");
  d.S_PCol(6, 0);
  d.S_SCol(0x123456);
  d.w_CrvNo = 7;
  d.w_Attr = 4;
  ASSERT_NE(static_cast<const WriterState&>(d), WriterState{});
  d.S_Init();
  EXPECT_EQ(static_cast<const WriterState&>(d), WriterState{});
  EXPECT_EQ(d.w_CrvNo, 7);
  EXPECT_EQ(d.w_Attr, 4);
}

}  // namespace
}  // namespace tx58
