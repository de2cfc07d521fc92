// Splitting one exchange line into fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "exchange/detail/reader_rules.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using Fields = std::vector<std::u16string>;

Fields split(std::u16string_view line) {
  auto f = std::make_unique<TJGdata::LineFields>();
  Fields out;
  if (!f->split(line)) return out;
  for (int k = 0; k < f->n; ++k) out.emplace_back(f->at[static_cast<std::size_t>(k)]);
  return out;
}

TEST(ReaderSplit, Fields) {
  struct Case { std::u16string line; Fields want; };
  const Case cases[] = {
      {u"ci 1 2 3", {u"ci", u"1", u"2", u"3"}},
      // A trailing separator opens an empty last field that counts.
      {u"ci 1 2 3 ", {u"ci", u"1", u"2", u"3", u""}},
      // Leading separators and runs of them open no empty fields; tabs separate too.
      {u"  ci\t\t1 \t 2", {u"ci", u"1", u"2"}},
      // Empty and separator-only lines hold no field at all.
      {u"", {}},
      {u" \t  ", {}},
      {u"\x01\x02", {}},
      // The quote is dropped; the rest of the line is one field, spaces and quotes kept.
      {u"cs 5 1 2 0 \"  10 \"x\" ", {u"cs", u"5", u"1", u"2", u"0", u"  10 \"x\" "}},
      // A quote right after a number joins the string to that number's field.
      {u"cs 5 1 2 0\"10", {u"cs", u"5", u"1", u"2", u"010"}},
      // Nothing after the quote: the empty string is still a field.
      {u"ch 0 0 1 0 \"", {u"ch", u"0", u"0", u"1", u"0", u""}},
      // A lone quote leaves one empty field: no field at all.
      {u"\"", {}},
      {u"\" ", {u" "}},
      // The equals sign stays and also starts the rest of the line.
      {u"file=C:\\plan 1.jww", {u"file=C:\\plan 1.jww"}},
      {u"a=b \"c\"", {u"a=b \"c\""}},
      // Control characters are dropped; in the rest of the line tabs are too.
      {u"a\x01" u"b c", {u"ab", u"c"}},
      {u"x \"a\tb\x1F" u"c", {u"x", u"abc"}},
      // The font line as the host writes it: the quote sits inside field 0.
      {u"cn\"$<ＭＳ ゴシック>", {u"cn$<ＭＳ ゴシック>"}},
      // Full-width and ideographic spaces do not separate.
      {u"a\u3000b c", {u"a\u3000b", u"c"}},
      // Half-width katakana are ordinary characters; DEL is kept.
      {u"ｱ ｲﾟ", {u"ｱ", u"ｲﾟ"}},
      {u"a\x7F b", {u"a\x7F", u"b"}},
      // Surrogate pairs stay whole; lone surrogates are kept as they are.
      {u"\U00020B9F\U00020B9F x", {u"\U00020B9F\U00020B9F", u"x"}},
      {u"\xD800 \xDC00" u"a \xD800", {u"\xD800", u"\xDC00" u"a", u"\xD800"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.line));
    EXPECT_EQ(split(c.line), c.want);
  }
}

TEST(ReaderSplit, FourHundredFieldsAtMost) {
  // Words are the letters a, b, c, ... over and over; the 400th word is "j".
  struct Case { int words; bool trailing; std::u16string_view last; };
  const Case cases[] = {
      {399, true, u""},      // the trailing empty field is the 400th
      {400, false, u"j"},    // exactly full
      {400, true, u"j"},     // the empty 401st is dropped
      {100000, false, u"j"},  // the rest of a long line is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.words << (c.trailing ? " + separator" : ""));
    std::u16string line;
    for (int k = 0; k < c.words; ++k) {
      if (k) line += u' ';
      line += static_cast<char16_t>(u'a' + k % 26);
    }
    if (c.trailing) line += u' ';
    auto f = std::make_unique<TJGdata::LineFields>();
    ASSERT_TRUE(f->split(line));
    EXPECT_EQ(f->n, 400);
    EXPECT_EQ((*f)[399], c.last);
    EXPECT_EQ((*f)[400], u"");
  }
}

TEST(ReaderSplit, StorageIsReusedAcrossLines) {
  // A long line then a short one: the short line's fields are its own.
  auto f = std::make_unique<TJGdata::LineFields>();
  ASSERT_TRUE(f->split(std::u16string(100000, u'x') + u" y"));
  EXPECT_EQ(f->n, 2);
  EXPECT_EQ(f->at[0].size(), 100000u);
  ASSERT_TRUE(f->split(u"ci 1"));
  EXPECT_EQ(f->n, 2);
  EXPECT_EQ(f->at[0], u"ci");
  EXPECT_EQ(f->at[1], u"1");
  EXPECT_EQ((*f)[2], u"");
}

}  // namespace
}  // namespace tx58
