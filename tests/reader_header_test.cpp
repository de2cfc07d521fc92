// Header, layer, pen, text and entity-bound lines of the exchange file.
#include <gtest/gtest.h>

#include <string>

#include "reader_support.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::read_text;
using testing_support::rec;

struct Case {
  std::u16string_view text;
  void (*check)(const TJGdata&);
};

void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(to_utf8(c->text));
    const auto d = read_text(c->text);
    c->check(*d);
  }
}

template <std::size_t N>
void run(const Case (&cases)[N]) {
  run(cases, cases + N);
}

std::u16string numbers(int from, int count) {
  std::u16string s;
  for (int k = 0; k < count; ++k) {
    s += u' ';
    s += IntToText(from + k);
  }
  return s;
}

TEST(ReaderHeader, HeaderLines) {
  static const std::u16string hs16 = u"hs" + numbers(1, 16);
  static const std::u16string hs15 = u"hs" + numbers(1, 15);
  static const std::u16string hrgb400 = u"hrgb" + numbers(1, 399);
  const Case cases[] = {
      // The equals sign keeps the rest of the line, spaces included.
      {u"file=C:\\Drawings\\plan 1.jww",
       [](const TJGdata& d) { EXPECT_EQ(d.ZumenFile, u"C:\\Drawings\\plan 1.jww"); }},
      {u"hk 30.5", [](const TJGdata& d) { EXPECT_EQ(d.Jikukaku, 30.5); }},
      // "hk" without its value is ignored.
      {u"hk", [](const TJGdata& d) { EXPECT_EQ(d.Jikukaku, 0.0); }},
      {hs16,
       [](const TJGdata& d) {
         for (int k = 0; k < 16; ++k) EXPECT_EQ(d.LGrpScale[static_cast<std::size_t>(k)], k + 1);
       }},
      // Fifteen scales are not a scale line.
      {hs15, [](const TJGdata& d) { EXPECT_EQ(d.LGrpScale[0], 1.0); }},
      {u"hzs 420 297",
       [](const TJGdata& d) {
         EXPECT_EQ(d.ZumenXsize, 420.0);
         EXPECT_EQ(d.ZumenYsize, 297.0);
       }},
      // Runs of spaces between the values, as the host writes them.
      {u"hcw  1  2  3  4  5  6  7  8  9  10\r\nhch  2 2 2 2 2 2 2 2 2 20\r\n"
       u"hcd  .5 0 0 0 0 0 0 0 0 0.25\r\nhcc  5 0 0 0 0 0 0 0 0 9",
       [](const TJGdata& d) {
         EXPECT_EQ(d.Mojisyu[1], (TMojisyu{1, 2, 0.5, 5}));
         EXPECT_EQ(d.Mojisyu[10], (TMojisyu{10, 20, 0.25, 9}));
         EXPECT_EQ(d.Mojisyu[5], (TMojisyu{5, 2, 0, 0}));
       }},
      // Nine sizes are not a size line.
      {u"hcw 1 2 3 4 5 6 7 8 9", [](const TJGdata& d) { EXPECT_EQ(d.Mojisyu[1].MjsW, 3.0); }},
      // An integer field holding a decimal reads as 0.
      {u"hcc 1.5 2 3 4 5 6 7 8 9 10", [](const TJGdata& d) { EXPECT_EQ(d.Mojisyu[1].MjsC, 0); }},
      {u"bz 1 2", [](const TJGdata& d) { EXPECT_TRUE(d.Zusun); }},
      {u"hn -1.5 2 3 4.25",
       [](const TJGdata& d) {
         EXPECT_EQ(d.AreaX1, -1.5);
         EXPECT_EQ(d.AreaY1, 2.0);
         EXPECT_EQ(d.AreaX2, 3.0);
         EXPECT_EQ(d.AreaY2, 4.25);
       }},
      // Seven colour numbers are ignored; eight are stored from index 1.
      {u"hrgb 1 2 3 4 5 6 7", [](const TJGdata& d) { EXPECT_EQ(d.RGB[1], 0); }},
      {u"hrgb 1 2 3 4 5 6 7 8",
       [](const TJGdata& d) {
         EXPECT_EQ(d.RGB[1], 1);
         EXPECT_EQ(d.RGB[8], 8);
         EXPECT_EQ(d.RGB[9], 0);
       }},
      // More values than slots: the first 356 are kept, the rest dropped.
      {hrgb400,
       [](const TJGdata& d) {
         EXPECT_EQ(d.RGB[356], 356);
         EXPECT_EQ(d.RGB[0], 0);
       }},
  };
  run(cases);
}

// Keyword lines whose field count misses their rule, with exactly four fields,
// become plain lines whose start x is the keyword's value, 0.
TEST(ReaderHeader, FourFieldKeywordLinesArePlainLines) {
  const std::u16string_view lines[] = {
      u"hs 1 2 3", u"hn 1 2 3", u"hcw 1 2 3", u"hrgb 1 2 3", u"pt 1 2 3",
      u"sl 1 2 3", u"#x 1 2 3", u"ch 1 2 3",  u"sc 1 2\t3",
  };
  for (const auto line : lines) {
    SCOPED_TRACE(to_utf8(line));
    const auto d = read_text(line);
    ASSERT_EQ(d->EntLineN, 1);
    EXPECT_EQ(d->EntN, 1);
    const auto& l = d->EntLine[0];
    EXPECT_EQ(l.x1, 0.0);
    EXPECT_EQ(l.y1, 1.0);
    EXPECT_EQ(l.x2, 2.0);
    EXPECT_EQ(l.y2, 3.0);
    EXPECT_EQ(d->LGrpScale[0], 1.0);
    EXPECT_EQ(d->AreaX2, 0.0);
    EXPECT_EQ(d->RGB[1], 0);
  }
  // Keyword lines with no field-count condition take four fields themselves.
  const auto d = read_text(u"lc3 1 2 3\nhk 1 2 3\nhp5 1 2 3\nbz 1 2 3");
  EXPECT_EQ(d->EntN, 0);
  EXPECT_EQ(d->w_Col, 3);
  EXPECT_EQ(d->Jikukaku, 1.0);
  EXPECT_TRUE(d->IPoints[5].flg);
  EXPECT_TRUE(d->Zusun);
}

TEST(ReaderHeader, LayerLines) {
  const Case cases[] = {
      {u"lg3\nlgnGround floor",
       [](const TJGdata& d) { EXPECT_EQ(d.LGrpName[3], u"Ground floor"); }},
      // One leading space survives: the separator after "lgn" opens field 1.
      {u"lgn Ground", [](const TJGdata& d) { EXPECT_EQ(d.LGrpName[0], u" Ground"); }},
      // Words are joined by single spaces; a trailing separator leaves one space.
      {u"lgnA  \tB ", [](const TJGdata& d) { EXPECT_EQ(d.LGrpName[0], u"A B "); }},
      // Layer names are indexed by the group of the last "lg" line.
      {u"lg2\nly5\nlyn通り 芯\nlg4",
       [](const TJGdata& d) {
         EXPECT_EQ(d.LayName[2 * 16 + 5], u"通り 芯");
         EXPECT_TRUE(d.LayName[4 * 16 + 5].empty());
       }},
      // "lgn" and "lyn" never select a group or layer.
      {u"lgn5\nlynA",
       [](const TJGdata& d) {
         EXPECT_TRUE(d.w_FlgLGrp);
         EXPECT_EQ(d.w_LGrp, 0);
         EXPECT_EQ(d.LayName[0], u"A");
       }},
      // Hexadecimal digit, either case; one character only.
      {u"lgA", [](const TJGdata& d) { EXPECT_EQ(d.w_LGrp, 10); EXPECT_EQ(d.CurLGrp, 10); }},
      {u"lgf", [](const TJGdata& d) { EXPECT_EQ(d.w_LGrp, 15); }},
      {u"lg1a", [](const TJGdata& d) { EXPECT_EQ(d.w_LGrp, 1); }},
      // Invalid or absent digit gives group 0, and still counts as the first "lg".
      {u"lgz\nlg5", [](const TJGdata& d) { EXPECT_EQ(d.CurLGrp, 0); EXPECT_EQ(d.w_LGrp, 5); }},
      {u"lg\nlg5", [](const TJGdata& d) { EXPECT_EQ(d.CurLGrp, 0); EXPECT_FALSE(d.w_FlgLGrp); }},
      {u"lg-\nlg+", [](const TJGdata& d) { EXPECT_EQ(d.w_LGrp, 0); }},
      // The first value wins for Cur...; later lines move only the running value.
      {u"lg3\nlg5", [](const TJGdata& d) { EXPECT_EQ(d.CurLGrp, 3); EXPECT_EQ(d.w_LGrp, 5); }},
      {u"ly3\nlyB", [](const TJGdata& d) { EXPECT_EQ(d.CurLay, 3); EXPECT_EQ(d.w_Lay, 11); }},
      // States: second field, stored by group and by group * 16 + layer.
      {u"lg3 2\nly5 7\nlgF 1\nlyF 9",
       [](const TJGdata& d) {
         EXPECT_EQ(d.LGrpStat[3], 2);
         EXPECT_EQ(d.LayStat[3 * 16 + 5], 7);
         EXPECT_EQ(d.LGrpStat[15], 1);
         EXPECT_EQ(d.LayStat[255], 9);
       }},
      // Without a second field the state stays.
      {u"lg3 2\nlg3", [](const TJGdata& d) { EXPECT_EQ(d.LGrpStat[3], 2); }},
  };
  run(cases);
}

TEST(ReaderHeader, PenLines) {
  const Case cases[] = {
      {u"lc5\nlc7", [](const TJGdata& d) { EXPECT_EQ(d.CurCol, 5); EXPECT_EQ(d.w_Col, 7); }},
      {u"lt2\nlt5", [](const TJGdata& d) { EXPECT_EQ(d.CurLtp, 2); EXPECT_EQ(d.w_Ltp, 5); }},
      {u"lw3\nlw4",
       [](const TJGdata& d) {
         EXPECT_EQ(d.CurWid, 3);
         EXPECT_EQ(d.w_Wid, 4);
         EXPECT_TRUE(d.WidF);
       }},
      // Without any "lw" line widths are never written.
      {u"lc1\nlt1", [](const TJGdata& d) { EXPECT_FALSE(d.WidF); }},
      // Colour 10 carries the solid colour; without the value it stays.
      {u"lc10 16711680", [](const TJGdata& d) { EXPECT_EQ(d.w_SlCol, 16711680); }},
      {u"lc10 255\nlc10", [](const TJGdata& d) { EXPECT_EQ(d.w_SlCol, 255); }},
      // Another colour with a value does not touch the solid colour.
      {u"lc7 255", [](const TJGdata& d) { EXPECT_EQ(d.w_SlCol, 0); EXPECT_EQ(d.w_Col, 7); }},
      // Decimal, or hexadecimal with a prefix; anything else is 0.
      {u"lc$1F", [](const TJGdata& d) { EXPECT_EQ(d.w_Col, 31); }},
      {u"lcx", [](const TJGdata& d) { EXPECT_EQ(d.w_Col, 0); EXPECT_EQ(d.CurCol, 0); }},
      {u"pn5", [](const TJGdata& d) { EXPECT_EQ(d.w_PtCol, 5); }},
  };
  run(cases);
}

TEST(ReaderHeader, TextLines) {
  const Case cases[] = {
      // The ASCII space ends field 0, so the font is cut there.
      {u"cn$ＭＳ 明朝", [](const TJGdata& d) { EXPECT_EQ(d.w_Font, u"ＭＳ"); }},
      // The host's form: the quote inside field 0 keeps the space.
      {u"cn\"$<ＭＳ ゴシック>",
       [](const TJGdata& d) {
         EXPECT_EQ(d.w_Font, u"<ＭＳ ゴシック>");
         EXPECT_EQ(d.CurFont, u"<ＭＳ ゴシック>");
       }},
      // The first non-empty name is the current font; "cn$" never reads as "cn".
      {u"cn$\ncn$A\ncn$B",
       [](const TJGdata& d) {
         EXPECT_EQ(d.CurFont, u"A");
         EXPECT_EQ(d.w_Font, u"B");
         EXPECT_EQ(d.w_Mjs, 1);
         EXPECT_TRUE(d.w_FlgMjs);
       }},
      {u"cn0 2.5 2.5 0.5 3",
       [](const TJGdata& d) {
         EXPECT_EQ(d.CurMjs, 0);
         EXPECT_EQ(d.CurMjsW, 2.5);
         EXPECT_EQ(d.CurMjsH, 2.5);
         EXPECT_EQ(d.CurMjsD, 0.5);
         EXPECT_EQ(d.CurMjsC, 3);
         EXPECT_EQ(d.w_MjsW, 2.5);
         EXPECT_EQ(d.w_MjsC, 3);
       }},
      // Free size without all four values: the previous free size stays.
      {u"cn0 2.5",
       [](const TJGdata& d) {
         EXPECT_EQ(d.w_Mjs, 0);
         EXPECT_EQ(d.w_MjsW, 2.0);
         EXPECT_EQ(d.CurMjsW, 2.0);
       }},
      // Only the first "cn" line sets the current free size.
      {u"cn3\ncn0 1 1 1 4",
       [](const TJGdata& d) {
         EXPECT_EQ(d.CurMjs, 3);
         EXPECT_EQ(d.CurMjsW, 2.0);
         EXPECT_EQ(d.CurMjsC, 1);
         EXPECT_EQ(d.w_Mjs, 0);
         EXPECT_EQ(d.w_MjsW, 1.0);
         EXPECT_EQ(d.w_MjsC, 4);
       }},
      // Four values with a size other than 0 are not a free size.
      {u"cn2 5 5 5 5", [](const TJGdata& d) { EXPECT_EQ(d.w_MjsW, 2.0); }},
      {u"cc5", [](const TJGdata& d) { EXPECT_EQ(d.w_Mbs, 5); }},
      {u"cc8\ncc9", [](const TJGdata& d) { EXPECT_EQ(d.w_Mbs, 0); }},
      // One digit only: "cc12" is code 1.
      {u"cc12", [](const TJGdata& d) { EXPECT_EQ(d.w_Mbs, 1); }},
      {u"cc5\ncc", [](const TJGdata& d) { EXPECT_EQ(d.w_Mbs, 0); }},
  };
  run(cases);
}

TEST(ReaderHeader, IndicatedPoints) {
  const Case cases[] = {
      {u"hp12ln 100 200",
       [](const TJGdata& d) {
         EXPECT_EQ(d.IPoints[12], (TJwwIndPoint{true, 100, 200, 2}));
         EXPECT_EQ(d.IPointN, 1);
       }},
      {u"hp5- 1 2", [](const TJGdata& d) { EXPECT_EQ(d.IPoints[5].sta, 1); }},
      {u"hp5ci 1 2", [](const TJGdata& d) { EXPECT_EQ(d.IPoints[5].sta, 3); }},
      {u"hp5ch 1 2", [](const TJGdata& d) { EXPECT_EQ(d.IPoints[5].sta, 4); }},
      {u"hp99 1 2", [](const TJGdata& d) { EXPECT_EQ(d.IPoints[99], (TJwwIndPoint{true, 1, 2, 0})); }},
      // Out of 1..99, or too few fields: nothing changes.
      {u"hp0 1 2\nhp100 1 2\nhp-1 1 2\nhp5 1",
       [](const TJGdata& d) {
         EXPECT_EQ(d.IPointN, 0);
         for (const auto& p : d.IPoints) EXPECT_FALSE(p.flg);
       }},
      // A later suffix in the list overrides: "-" then "ln" leaves "5-", invalid.
      {u"hp5-ln 1 2", [](const TJGdata& d) { EXPECT_EQ(d.IPointN, 0); }},
      // A number given twice counts twice; the last coordinates stay.
      {u"hp5 1 2\nhp5 3 4",
       [](const TJGdata& d) {
         EXPECT_EQ(d.IPointN, 2);
         EXPECT_EQ(d.IPoints[5].x, 3.0);
       }},
      {u"hhp7ci", [](const TJGdata& d) { EXPECT_EQ(d.w_IPNo, 7); }},
      {u"hhp12ln", [](const TJGdata& d) { EXPECT_EQ(d.w_IPNo, 12); }},
      {u"hhp7\nhhp", [](const TJGdata& d) { EXPECT_EQ(d.w_IPNo, 0); }},
      // No range test for the next entity's point.
      {u"hhp500", [](const TJGdata& d) { EXPECT_EQ(d.w_IPNo, 500); }},
  };
  run(cases);
}

TEST(ReaderHeader, AttributeBits) {
  const Case cases[] = {
      {u"z3\n0 0 1 1\n0 0 1 1",
       [](const TJGdata& d) {
         EXPECT_EQ(rec(d.EntLine, d.EntLineN, 0).att.Attr, 4);
         EXPECT_EQ(rec(d.EntLine, d.EntLineN, 1).att.Attr, 0);  // the next entity only
       }},
      // Bits are or-ed: a bit given twice stays one bit.
      {u"z1\nz1\nz5\nci 0 0 1", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0).att.Attr, 17); }},
      {u"z2\nz4\nlc3\nci 0 0 1", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0).att.Attr, 10); }},
      // Only exactly "z1".."z5": "z6" and "z12" are unknown lines.
      {u"z6\nz12\nz0\nci 0 0 1", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0).att.Attr, 0); }},
      {u"hhp4\nci 0 0 1\n0 0 1 1",
       [](const TJGdata& d) {
         EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0).att.IPNo, 4);
         EXPECT_EQ(rec(d.EntLine, d.EntLineN, 0).att.IPNo, 0);
       }},
      // Bits that an ignored line would have used wait for the next entity.
      {u"z3\nci 0 0 1 2 3\nci 0 0 1", [](const TJGdata& d) { EXPECT_EQ(rec(d.EntCirc, d.EntCircN, 0).att.Attr, 4); }},
  };
  run(cases);
}

TEST(ReaderHeader, RunningAttributeReachesEntities) {
  const auto d = read_text(u"lgB\nly4\nlc6\nlt3\nlw2\nci 0 0 1\nlg1\nci 0 0 1");
  EXPECT_EQ(d->EntCirc[0].att, (TJwwEntAttr{0, 11, 4, 6, 3, 2, 0}));
  EXPECT_EQ(d->EntCirc[1].att, (TJwwEntAttr{0, 1, 4, 6, 3, 2, 0}));
}

}  // namespace
}  // namespace tx58
