/*
 * Pins down the edge behaviour of the UTF-16 text helpers: searching, cutting, stripping,
 * classifying and converting to and from UTF-8. Positions and lengths count char16_t units from 0,
 * so a character beyond U+FFFF takes two. Bad positions and malformed bytes have defined results
 * here, so callers see -1, an empty text or U+FFFD.
 */
#include "text/strings.h"

#include <gtest/gtest.h>

namespace tx58 {
namespace {

TEST(Strings, FindText) {
  EXPECT_EQ(FindText(u"ln", u"hp12ln"), 4);
  EXPECT_EQ(FindText(u"x", u"abc"), -1);
  // An empty needle is not found, unlike std::u16string::find, which would return 0.
  EXPECT_EQ(FindText(u"", u"abc"), -1);
  EXPECT_EQ(FindText(u"a", u""), -1);
  EXPECT_EQ(FindText(u"ab", u"abab"), 0);  // the first occurrence
}

TEST(Strings, TextFromAndMid) {
  EXPECT_EQ(TextFrom(u"file=abc", 5), u"abc");
  EXPECT_EQ(TextFrom(u"abc", 3), u"");
  EXPECT_EQ(TextFrom(u"abc", 9), u"");
  EXPECT_EQ(TextFrom(u"abc", -1), u"abc");
  EXPECT_EQ(TextMid(u"lg3", 2, 1), u"3");
  EXPECT_EQ(TextMid(u"abc", 1, 10), u"bc");
  // The start -2 moves to 0 while the count stays 2, hence "ab" and not "".
  EXPECT_EQ(TextMid(u"abc", -2, 2), u"ab");  // the count is not reduced
  EXPECT_EQ(TextMid(u"abc", 0, -1), u"");
  EXPECT_EQ(TextMid(u"abc", 3, 1), u"");
  EXPECT_EQ(TextLen(u""), 0);
  EXPECT_EQ(TextLen(u"図面"), 2);
  EXPECT_EQ(CharAt(u"図面", 1), u"面");
}

TEST(Strings, StripSpaces) {
  // Spaces inside the text go too, not just those at its ends.
  EXPECT_EQ(StripSpaces(u"\u3000a b\tc "), u"abc");
  EXPECT_EQ(StripSpaces(u"  \u3000 "), u"");
  EXPECT_EQ(StripSpaces(u"\x1f\x7f"), u"\x7f");  // DEL is not below U+0020
  EXPECT_EQ(StripSpaces(u"ｱ\u00a0"), u"ｱ\u00a0");
}

TEST(Strings, CharacterClasses) {
  struct Case { char16_t c; bool hankaku; int surrogate; };
  const Case cases[] = {
      {u' ', true, 0},      {u'A', true, 0},      {u'~', true, 0},
      {u'\uFF71', true, 0},  // ｱ
      {u'\uFF9F', true, 0},  // ﾟ, last half-width mark
      {u'\uFF61', true, 0},  // ｡, first one
      {u'\uFF60', false, 0}, {u'\uFFA0', false, 0},
      {u'\t', false, 0},     {u'\x7f', false, 0},
      {u'あ', false, 0},     {u'Ａ', false, 0},
      {u'\u3000', false, 0}, {u'\u00A5', false, 0},
      {u'\xD800', false, 1}, {u'\xDBFF', false, 1},
      {u'\xDC00', false, 2}, {u'\xDFFF', false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    EXPECT_EQ(IsHankaku(c.c), c.hankaku);
    EXPECT_EQ(IsHankaku(std::u16string(1, c.c)), c.hankaku);
    EXPECT_EQ(SurrogateKind(std::u16string(1, c.c)), c.surrogate);
  }
  EXPECT_FALSE(IsHankaku(u""));
  // U+2000B is the unit pair D840 DC0B, so its halves must classify as 1 (high) and 2 (low).
  const std::u16string pair = u"𠀋";
  EXPECT_EQ(SurrogateKind(pair.substr(0, 1)), 1);
  EXPECT_EQ(SurrogateKind(pair.substr(1)), 2);
}

TEST(Strings, Utf8) {
  EXPECT_EQ(to_utf8(u"図𠀋a"), "\xE5\x9B\xB3\xF0\xA0\x80\x8B" "a");
  EXPECT_EQ(to_utf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
  struct Case { const char* bytes; const char16_t* want; };
  // The number of U+FFFD matters: E5 9B, a valid start cut short, gives one, while ED A0 80 gives
  // one for each of its three bytes.
  const Case cases[] = {
      {"a\xE5\x9B\xB3", u"a図"},
      {"\xF0\xA0\x80\x8B", u"𠀋"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE5\x9B", u"\uFFFD"},            // cut short at the end
      {"\xE5\x9Bz", u"\uFFFDz"},          // cut short before ASCII
      {"\xFF", u"\uFFFD"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(from_utf8(c.bytes), c.want);
  }
}

}  // namespace
}  // namespace tx58
