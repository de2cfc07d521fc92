// Loading whole exchange files: encodings, a host-written selection, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file.h"
#include "platform/text_file.h"
#include "reader_support.h"
#include "scratch.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::file_order_consistent;
using testing_support::read_text;
using testing_support::ScratchDir;

// The path is built as UTF-8 bytes and converted once at the end, because OpenTempFile takes its
// path as UTF-16.
std::u16string fixture(std::string_view name) {
  return from_utf8(std::string(TX58_FIXTURES) + "/reader/" + std::string(name));
}

// Every value of the host-written selection, whatever its encoding.
void check_host_selection(const TJGdata& d) {
  EXPECT_EQ(d.ZumenFile, u"C:\\図面\\1階 平面図.jww");
  EXPECT_EQ(d.Jikukaku, 0.0);
  const double scales[16] = {100, 50, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(d.LGrpScale[static_cast<std::size_t>(k)], scales[k]) << k;
  EXPECT_EQ(d.ZumenXsize, 420.0);
  EXPECT_EQ(d.ZumenYsize, 297.0);
  // Entry 0 only fills the slot: text sizes are numbered from 1, so the loop below starts at 1 and
  // never compares it.
  const TMojisyu sizes[11] = {{3, 3, 0, 2},     {2, 2, 0, 1},       {2.5, 2.5, 0.5, 2},
                              {3, 3, 0.5, 5},   {4, 4, 0.5, 2},     {5, 5, 1, 3},
                              {6, 6, 1, 3},     {7, 7, 1, 4},       {8, 8, 1, 4},
                              {10, 10, 1.5, 5}, {12, 12, 2, 6}};
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(d.Mojisyu[static_cast<std::size_t>(k)], sizes[k]) << k;
  EXPECT_EQ(d.AreaX1, -100.5);
  EXPECT_EQ(d.AreaY1, -50.0);
  EXPECT_EQ(d.AreaX2, 300.0);
  EXPECT_EQ(d.AreaY2, 250.25);
  EXPECT_FALSE(d.Zusun);
  // The Cur... values keep what the first line of each kind gave, while the running w_... values
  // move on. That is why CurCol is 2 although the solids further down were drawn under lc10.
  EXPECT_EQ(d.CurLGrp, 1);
  EXPECT_EQ(d.CurLay, 3);
  EXPECT_EQ(d.CurCol, 2);
  EXPECT_EQ(d.CurLtp, 1);
  EXPECT_EQ(d.CurWid, 0);
  EXPECT_FALSE(d.WidF);
  EXPECT_EQ(d.CurMjs, 3);
  EXPECT_EQ(d.CurMjsW, 2.0);
  EXPECT_EQ(d.CurFont, u"<ＭＳ ゴシック>");
  EXPECT_EQ(d.w_Font, u"<ＭＳ ゴシック>");
  EXPECT_EQ(d.LGrpName[1], u"1階");
  // Layer names lie in one flat array at group * 16 + layer, so layer 3 of group 1 is slot 19.
  EXPECT_EQ(d.LayName[1 * 16 + 3], u"通り芯");
  EXPECT_EQ(d.IPointN, 2);
  // IPoints is indexed by the point's own number, not by order of arrival. The last value comes
  // from the suffix of the hp line: 0 without one, 2 for "ln".
  EXPECT_EQ(d.IPoints[1], (TJwwIndPoint{true, 0, 0, 0}));
  EXPECT_EQ(d.IPoints[2], (TJwwIndPoint{true, 1000, 0, 2}));

  EXPECT_TRUE(file_order_consistent(d));
  // Each pair is an entity kind and an index into that kind's own array, listed in file order.
  // Three lines give {1, 0} to {1, 2}, two texts give {4, 0} and {4, 1}, and the other thirteen
  // kinds occur once each, 18 in all.
  const TJwwEntNo order[] = {{1, 0},  {1, 1}, {1, 2}, {11, 0}, {10, 0}, {9, 0},
                             {2, 0},  {3, 0}, {5, 0}, {6, 0},  {4, 0},  {4, 1},
                             {7, 0},  {8, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
  ASSERT_EQ(d.EntN, 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(d.EntNo[static_cast<std::size_t>(i)], order[i]) << i;

  // The attribute values are, in order: indicated point, layer group, layer, colour, line type,
  // width, and the z bits.
  const TJwwEntAttr pen{0, 1, 3, 2, 1, 0, 0};      // lg1 ly3 lc2 lt1
  const TJwwEntAttr solid{0, 1, 3, 10, 1, 0, 0};   // after lc10
  const TJwwEntAttr later{0, 1, 3, 2, 2, 0, 0};    // after lc2 lt2
  ASSERT_EQ(d.EntLineN, 3);
  EXPECT_EQ(d.EntLine[0], (TJwwEntLine{pen, 0, 0, 0, 1000, 0}));
  EXPECT_EQ(d.EntLine[1], (TJwwEntLine{pen, 1, 0, 0, 100, 0}));
  EXPECT_EQ(d.EntLine[2], (TJwwEntLine{pen, 1, 100, 0, 100, 100}));
  ASSERT_EQ(d.EntSld4N, 1);
  EXPECT_EQ(d.EntSld4[0], (TJwwEntSld4{solid, 255, 0, 0, 100, 0, 100, 100, 0, 100}));
  ASSERT_EQ(d.EntSld3N, 1);
  EXPECT_EQ(d.EntSld3[0], (TJwwEntSld3{solid, 255, 0, 0, 100, 0, 100, 100}));
  ASSERT_EQ(d.EntSld2N, 1);
  EXPECT_EQ(d.EntSld2[0], (TJwwEntSld2{solid, 255, 0, 0, 50, 50}));
  ASSERT_EQ(d.EntCircN, 1);
  EXPECT_EQ(d.EntCirc[0], (TJwwEntCircle{later, 500, 500, 100}));
  ASSERT_EQ(d.EntArcN, 1);
  EXPECT_EQ(d.EntArc[0], (TJwwEntArc{later, 500, 500, 100, 30, 150, 0.5, 15}));
  ASSERT_EQ(d.EntPntN, 1);
  EXPECT_EQ(d.EntPnt[0], (TJwwEntPnt{{0, 1, 3, 2, 2, 0, 0}, 10, 20}));  // pn2
  ASSERT_EQ(d.EntMarkN, 1);
  EXPECT_EQ(d.EntMark[0], (TJwwEntMark{{0, 1, 3, 2, 2, 0, 0}, 30, 40, 1.5, 45, -3}));

  ASSERT_EQ(d.EntTextN, 2);
  TJwwEntText title;
  // zN sets bit N - 1, so z3 gives 4. Colour 5 and the 3, 3, 0.5 below all come from entry 3 of
  // the size table checked above.
  title.att = {2, 1, 3, 5, 2, 0, 4};  // hhp2, z3; colour of size 3
  title.no = 0;
  title.cc = 0;
  title.cn = 3;
  title.mw = 3;
  title.mh = 3;
  title.md = 0.5;
  title.x1 = 100;
  title.y1 = 200;
  title.x2 = 1;
  title.y2 = 0;
  title.fo = u"<ＭＳ ゴシック>";
  title.st = u"平面図　タイトル";
  EXPECT_EQ(d.EntText[0], title);
  TJwwEntText note = title;
  // The indicated point and the z bits fall back to 0, because hhp and z lines serve only the next
  // entity, and the title has used them up. Layer, colour and line type carry on.
  note.att = {0, 1, 3, 5, 2, 0, 0};
  note.no = 2;
  note.x1 = 0;
  note.y1 = -10;
  note.x2 = 0;
  note.y2 = 1;
  note.st = u"寸法なし";
  EXPECT_EQ(d.EntText[1], note);

  ASSERT_EQ(d.EntDimN, 1);
  // A dimension owns its line and its text. Neither is entered in EntLine or EntText, whose counts
  // stay at 3 and 2, and the whole takes one place in the file order.
  const auto& dim = d.EntDim[0];
  EXPECT_EQ(dim.att, later);
  EXPECT_EQ(dim.lin, (TJwwEntLine{later, 0, 0, 0, 1000, 0}));
  TJwwEntText dim_text = note;
  dim_text.x1 = 500;
  dim_text.y1 = 10;
  dim_text.x2 = 1;
  dim_text.y2 = 0;
  dim_text.st = u"1000";
  EXPECT_EQ(dim.txt, dim_text);

  ASSERT_EQ(d.EntBlkN, 1);
  EXPECT_EQ(d.EntBlk[0], (TJwwEntBlk{later, 300, 300, u"扉"}));
  ASSERT_EQ(d.EntSldCN, 1);
  // The pen colour is 2 again here, yet the solid colour is still 255, since only an lc10 line
  // with a value changes it. The sweep of 6.283185307179586 is 2 pi, a full turn.
  EXPECT_EQ(d.EntSldC[0],
            (TJwwEntSldC{later, 255, 0, 0, 50, 1, 0, 0, 6.283185307179586, 0}));
  ASSERT_EQ(d.EntSldEN, 1);
  EXPECT_EQ(d.EntSldE[0], (TJwwEntSldC{later, 255, 0, 0, 60, 1, 0, 0, 3.14159, 100}));
  ASSERT_EQ(d.EntSldON, 1);
  EXPECT_EQ(d.EntSldO[0],
            (TJwwEntSldD{later, 255, 0, 0, 80, 1, 0, 0, 6.283185307179586, 40}));
  ASSERT_EQ(d.EntSldGN, 1);
  EXPECT_EQ(d.EntSldG[0], (TJwwEntSldD{later, 255, 0, 0, 90, 0.5, 0.1, 0.2, 1.5, 30}));
}

TEST(ReaderFile, HostSelectionInEveryEncoding) {
  struct Case { std::string_view file; bool moji_code; };
  const Case cases[] = {
      {"host_selection_utf8_mark.txt", true},      // answered in UTF-8
      {"host_selection_utf16le_mark.txt", false},  // read alike, answered in ANSI
      {"host_selection_cp932.txt", false},         // no mark: the ANSI code page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(fixture(c.file)));
    EXPECT_EQ(d.MojiCode, c.moji_code);
    // A failed ASSERT inside the helper leaves only the helper, so the remaining encodings are
    // still tried and the trace tells which file failed.
    check_host_selection(d);
  }
}

TEST(ReaderFile, BigEndianMarkIsReadToo) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  // The length must be given, since the text is full of NUL bytes: 2 for the mark and 8 characters
  // of 2 bytes make 18. The digits are written as hex escapes because "\0" followed by "1" would
  // be read as one octal escape.
  ASSERT_TRUE(replace_file(path, std::string("\xFE\xFF\0c\0i\0 \0\x31\0 \0\x32\0 \0\x33", 18)));
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(path));
  EXPECT_FALSE(d.MojiCode);
  ASSERT_EQ(d.EntCircN, 1);
  EXPECT_EQ(d.EntCirc[0].cr, 3.0);
}

TEST(ReaderFile, MissingOrUnreadable) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "JWC_TEMP.TXT");
  const std::u16string names[] = {
      dir.file(u"missing.txt"),
      dir.file(u"JWC_TEMP.TXT"),  // a folder of that name
      u"",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(to_utf8(name));
    TJGdata d;
    d.MojiCode = true;  // a failed load reports plain ANSI
    EXPECT_FALSE(d.OpenTempFile(name));
    EXPECT_FALSE(d.MojiCode);
    EXPECT_EQ(d.EntN, 0);
    // Colour 1 is the starting value, so a failed load leaves the defaults in place rather than
    // zeros.
    EXPECT_EQ(d.CurCol, 1);
  }
}

TEST(ReaderFile, LineEndsAndNul) {
  // The count of 47 takes in the NUL and the 8 characters after it. Four circles stand before the
  // NUL, one after each style of line end and one after an empty line; the fifth must not appear.
  const auto d = read_text(std::u16string(u"ci 1 2 3\rci 4 5 6\nci 7 8 9\r\n\r\nci 1 1 1\0ci 2 2 2", 47));
  EXPECT_EQ(d->EntCircN, 4);
  // The same through a file: a NUL ends the text there as well.
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  // 9 + 9 characters, the NUL and 8 more make 27; a plain literal would be cut at the NUL and the
  // test would prove nothing.
  ASSERT_TRUE(replace_file(path, std::string("ci 1 2 3\rci 4 5 6\n\0ci 2 2 2", 27)));
  TJGdata f;
  ASSERT_TRUE(f.OpenTempFile(path));
  EXPECT_EQ(f.EntCircN, 2);
}

// Bytes of a simple generator, the same in every build.
std::string junk_bytes(std::size_t size, uint32_t seed) {
  std::string s(size, '\0');
  for (auto& c : s) {
    // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same on every
    // platform. The top byte is taken because the low bits of such a generator repeat after very
    // short cycles.
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

TEST(ReaderFile, BadInputIsReadWithoutHarm) {
  // Random bytes in every encoding the mark can announce.
  for (const char* mark : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    SCOPED_TRACE(testing::Message() << "mark of " << std::strlen(mark) << " bytes");
    const TextFile f = decode_text(mark + junk_bytes(1 << 20, 7));
    TJGdata d;
    d.read_temp_text(f.text);
    // The values read from junk cannot be foretold, so only the agreement between file order and
    // entity arrays is checked.
    EXPECT_TRUE(file_order_consistent(d));
  }
  // Junk made of the reader's own words, so that many rules fire.
  std::u16string words;
  const std::u16string_view vocab[] = {u"ci", u"sl", u"pl", u"#", u"msg", u"cs", u"\"",  u"lg",
                                       u"hp", u"hhp", u"1e999", u"nan", u"-0", u"z3", u"\xD800",
                                       u"pt", u"0", u"1", u"\t", u"=", u"lc10", u"\r\n", u"\n", u" "};
  uint32_t seed = 11;
  for (int k = 0; k < 200000; ++k) {
    seed = seed * 1664525u + 1013904223u;
    words += vocab[(seed >> 16) % std::size(vocab)];
    // Multiplier and increment are both odd, so the low bit alternates and a space follows every
    // second word. The others run together, which also yields joined keywords such as "lg1".
    if (seed & 1) words += u' ';
  }
  const auto d = read_text(words);
  EXPECT_TRUE(file_order_consistent(*d));
  EXPECT_GT(d->EntN, 1000);  // the words do reach the entity rules
}

TEST(ReaderFile, HugeLinesAndFields) {
  // A 10 MB text string is kept whole.
  const auto text = read_text(u"ch 0 0 1 0 \"" + std::u16string(10'000'000, u'x') + u"\nci 1 2 3");
  ASSERT_EQ(text->EntTextN, 1);
  // The quote is never closed: the string runs to the line break, which is not part of it, and the
  // next line is read as usual.
  EXPECT_EQ(text->EntText[0].st.size(), 10'000'000u);
  EXPECT_EQ(text->EntCircN, 1);
  // A million fields: only the first 400 count; the line is no entity.
  std::u16string many;
  for (int k = 0; k < 1'000'000; ++k) many += u"1 ";
  const auto fields = read_text(u"ci " + many + u"\nci 1 2 3");
  EXPECT_EQ(fields->EntArcN, 1);  // ci with at least eight fields
  EXPECT_EQ(fields->EntCircN, 1);
  // A 10 MB number and a 10 MB keyword.
  const auto number = read_text(u"ci 1 2 " + std::u16string(10'000'000, u'9') + u"\n" +
                                std::u16string(10'000'000, u'l') + u" 1 2 3");
  ASSERT_EQ(number->EntCircN, 1);
  EXPECT_TRUE(std::isinf(number->EntCirc[0].cr));
  // The endless keyword matches no rule, but with 1 2 3 it makes four fields, and such a line is
  // taken as a plain line.
  EXPECT_EQ(number->EntLineN, 1);
}

TEST(ReaderFile, LargeFileHoldsWhatTheLinesGive) {
  // Enough records that the arrays are given room ahead while the file is
  // read, the plain lines first and the other kinds only from the middle on.
  std::string text = "lc3\r\n";
  for (int k = 0; k < 60000; ++k)
    text += std::to_string(k) + " " + std::to_string(k % 977) + " 1.5 -" + std::to_string(k) + "\r\n";
  // Each of the five kinds gets 40000 records. With the 60000 lines above that makes 260000
  // entities; the lc3 line adds none.
  for (int k = 0; k < 200000; ++k) {
    const std::string a = std::to_string(k), b = std::to_string(k % 613) + ".25";
    switch (k % 5) {
      case 0: text += "ci " + a + " " + b + " 3\r\n"; break;
      case 1: text += "pt " + b + " " + a + "\r\n"; break;
      case 2: text += a + " " + b + " " + b + " " + a + "\r\n"; break;
      case 3: text += "sl " + a + " 0 " + b + " 1\r\n"; break;
      // Records holding strings are moved whole when their array is given room.
      default: text += "ch " + a + " " + b + " 1 0 \"room number " + a + "\r\n"; break;
    }
  }
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  ASSERT_TRUE(replace_file(path, text));
  TJGdata f;
  ASSERT_TRUE(f.OpenTempFile(path));
  // The same text is read straight from memory as the yardstick. It is pure ASCII, so the file,
  // which has no mark, decodes to the same characters.
  const auto d = read_text(from_utf8(text));
  ASSERT_EQ(f.EntN, 260000);
  EXPECT_EQ(f.EntN, d->EntN);
  EXPECT_EQ(f.EntLineN, d->EntLineN);
  EXPECT_EQ(f.EntCircN, d->EntCircN);
  EXPECT_EQ(f.EntPntN, d->EntPntN);
  EXPECT_EQ(f.EntSld2N, d->EntSld2N);
  // Whole arrays: their lengths follow the block rule either way.
  EXPECT_TRUE(f.EntNo == d->EntNo);
  EXPECT_TRUE(f.EntLine == d->EntLine);
  EXPECT_TRUE(f.EntCirc == d->EntCirc);
  EXPECT_TRUE(f.EntPnt == d->EntPnt);
  EXPECT_TRUE(f.EntSld2 == d->EntSld2);
  EXPECT_EQ(f.EntTextN, 40000);
  EXPECT_TRUE(f.EntText == d->EntText);
}

TEST(ReaderFile, OutOfRangeNumbers) {
  const auto d = read_text(u"ci 1e999 -1e999 nan\nhcc 99999999999 2 3 4 5 6 7 8 9 10\nlc99999999999");
  ASSERT_EQ(d->EntCircN, 1);
  // A number too large for a double still counts as a number, so it goes through the same
  // conversion as the reader's, unlike "nan", which gives 0.
  EXPECT_EQ(d->EntCirc[0].cx, TextToFloat(u"1e999"));
  EXPECT_EQ(d->EntCirc[0].cy, TextToFloat(u"-1e999"));
  EXPECT_EQ(d->EntCirc[0].cr, 0.0);  // "nan" is not a number
  // 99999999999 does not fit in 32 bits; an integer field then reads as 0 instead of wrapping or
  // being clamped, and the colour of the lc line below behaves alike.
  EXPECT_EQ(d->Mojisyu[1].MjsC, 0);
  EXPECT_EQ(d->w_Col, 0);
}

}  // namespace
}  // namespace tx58
