// Tables a file can fill or steer stay bounded: the font name every text
// takes over is held once, the bulk writer looks at a shared font once, and
// the name and size tables keep their size whatever lines come. Shown by what
// is held and written, not by timing (bench/hostile.sh has the figures).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "exchange/jgdata.h"
#include "reader_support.h"
#include "text/number.h"

namespace tx58 {
namespace {

using testing_support::read_text;
using testing_support::rec;
using testing_support::Lines;

using testing_support::lines_of;

TEST(HostileInput, TextsShareTheFontTheyTakeOver) {
  // A font name of 1000 characters, then texts and a dimension: each record
  // holds the name without a copy of its own.
  std::u16string font(1000, u'F');
  font.front() = u'<';
  font.back() = u'>';
  std::u16string text = u"cn$";
  text += font;
  text += u'\n';
  for (int k = 0; k < 500; ++k) text += u"ch 0 0 1 0 \"a\n";
  text += u"msg\n0 0 5 0\ncs 1 1 1 0 \"5\n";
  const auto d = read_text(text);
  ASSERT_EQ(d->EntTextN, 500);
  ASSERT_EQ(d->EntDimN, 1);
  EXPECT_EQ(d->w_Font, font);
  EXPECT_EQ(d->CurFont, font);
  EXPECT_TRUE(d->CurFont.shares(d->w_Font));
  for (int k = 0; k < d->EntTextN; ++k) {
    const SharedText& fo = rec(d->EntText, d->EntTextN, k).fo;
    ASSERT_TRUE(fo.shares(d->w_Font)) << k;
  }
  EXPECT_TRUE(rec(d->EntDim, d->EntDimN, 0).txt.fo.shares(d->w_Font));
  // A new name is a new value; the texts already read keep theirs.
  d->read_temp_text(u"cn$G\nch 0 0 1 0 \"b");
  EXPECT_EQ(rec(d->EntText, d->EntTextN, 500).fo, u"G");
  EXPECT_EQ(rec(d->EntText, d->EntTextN, 0).fo, font);
}

TEST(HostileInput, SharedTextIsAValue) {
  SharedText a(std::u16string_view(u"abc"));
  const SharedText b = a;
  EXPECT_TRUE(b.shares(a));
  a = u"xyz";  // the copy keeps the old value
  EXPECT_EQ(b, u"abc");
  EXPECT_EQ(a, u"xyz");
  EXPECT_FALSE(b.shares(a));
  // Equal text held twice is equal, without sharing.
  const SharedText c(std::u16string_view(u"abc"));
  EXPECT_EQ(b, c);
  EXPECT_FALSE(b.shares(c));
  SharedText e;
  EXPECT_TRUE(e.empty());
  EXPECT_EQ(e, u"");
  e = std::u16string(u"q");
  EXPECT_EQ(e.size(), 1u);
  e.clear();
  EXPECT_TRUE(e.empty());
}

// The bulk writer skips the font line of a text whose shared font it wrote
// last, without looking at the name. It must write exactly what it writes
// when every text holds a copy of its own, whatever changed in between.
TEST(HostileInput, BulkWriterGivesTheSameLinesForSharedFonts) {
  struct Case {
    const char* why;
    std::u16string_view text;
    std::function<void(TJGdata&)> between;  // between two S_EntAll calls
  };
  const Case cases[] = {
      {"one font for every text", u"cn$A\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b\ncv 2 2 1 0 \"c",
       [](TJGdata&) {}},
      {"fonts by turns", u"cn$A\nch 0 0 1 0 \"a\ncn$B\nch 0 0 1 0 \"b\ncn$A\nch 0 0 1 0 \"c",
       [](TJGdata&) {}},
      {"the running font changed behind the writer",
       u"cn$A\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b", [](TJGdata& g) { g.A_Font(u"B"); }},
      {"the running font set to the same name, a new value",
       u"cn$A\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b", [](TJGdata& g) { g.w_Font = u"A"; }},
      {"texts asking for the host's font, which changes",
       u"cn$C\ncn$<>\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b", [](TJGdata& g) { g.CurFont = u"D"; }},
      {"an empty font name", u"cn$C\ncn$\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b", [](TJGdata&) {}},
      {"forced lines", u"cn$A\nch 0 0 1 0 \"a\nch 1 1 1 0 \"b", [](TJGdata& g) { g.S_Init(); }},
      {"texts and dimensions",
       u"cn$A\nch 0 0 1 0 \"a\nmsg\n0 0 5 0\ncs 1 1 1 0 \"5\nch 1 1 1 0 \"b", [](TJGdata&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Lines got, want;
    for (const bool own_copies : {false, true}) {
      const auto d = read_text(c.text);
      if (own_copies) {  // every record with a font of its own: the plain rule
        for (auto& t : d->EntText) t.fo = std::u16string(t.fo.str());
        for (auto& m : d->EntDim) m.txt.fo = std::u16string(m.txt.fo.str());
      }
      d->S_Init();
      d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
      c.between(*d);
      d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
      (own_copies ? want : got) = lines_of(*d);
    }
    EXPECT_EQ(got, want);
  }
}

TEST(HostileInput, NameTablesKeepTheirSize) {
  // Names on every layer and group, long ones, out-of-range digits: the
  // tables stay 256 and 16 names, each the last one given for its place.
  std::u16string text;
  const std::u16string word(300, u'n');
  for (int k = 0; k < 2000; ++k) {
    text += u"lg";
    text += u"0123456789ABCDEFz"[k % 17];
    text += u"\nly";
    text += u"0123456789abcdef-"[(k / 17) % 17];
    text += u"\nlyn";
    text += word;
    text += IntToText(k);
    text += u"\nlgn";
    text += word;
    text += u' ';
    text += IntToText(k);
    text += u'\n';
  }
  const auto d = read_text(text);
  EXPECT_EQ(d->LayName.size(), 256u);
  EXPECT_EQ(d->LGrpName.size(), 16u);
  // The last round: group 1999 % 17 = 10, layer (1999 / 17) % 17 = 15.
  EXPECT_EQ(d->LayName[10 * 16 + 15], word + IntToText(1999));
  EXPECT_EQ(d->LGrpName[10], word + u' ' + IntToText(1999));
}

TEST(HostileInput, TextSizeTablesKeepTheirSize) {
  // Size lines of 400 fields fill sizes 1 to 10 only; a size number far out
  // of the table gives texts the free size.
  std::u16string text;
  for (const char16_t* key : {u"hcw", u"hch", u"hcd", u"hcc"}) {
    text += key;
    for (int f = 1; f < 400; ++f) {
      text += u' ';
      text += IntToText(f);
    }
    text += u'\n';
  }
  text += u"cn2147483647 4 5 6 7\ncn99999\nch 0 0 1 0 \"a\ncn0 4 5 6 7\nch 0 0 1 0 \"b";
  const auto d = read_text(text);
  EXPECT_EQ(d->Mojisyu.size(), 11u);
  EXPECT_EQ(d->Mojisyu[10], (TMojisyu{10, 10, 10, 10}));
  const auto& a = rec(d->EntText, d->EntTextN, 0);
  EXPECT_EQ(a.cn, 99999);
  EXPECT_EQ(a.mw, 2.0);  // the free size as it stood
  const auto& b = rec(d->EntText, d->EntTextN, 1);
  EXPECT_EQ(b.cn, 0);
  EXPECT_EQ(b.mw, 4.0);
}

}  // namespace
}  // namespace tx58
