/*
 * Checks which attribute lines TJGdata writes for its S_ calls. Such a call first turns its
 * argument into the value to be written, then compares that with the remembered w_ value, and
 * writes a line if the two differ or a w_Flg force flag is pending. S_Init raises those flags, so
 * it has to run before the first attribute call. Attribute bits are the exception: they are
 * written without being remembered. Most cases sit in tables run by check, while the other tests
 * look at the remembered state or read a saved file back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/jgdata.h"
#include "reader_support.h"
#include "scratch.h"

namespace tx58 {
namespace {

using testing_support::Lines;

using testing_support::lines_of;

struct Case {
  const char* why;
  // A plain function pointer, so the lambdas in the tables cannot capture; whatever a case needs
  // is set inside its body, on the object passed in.
  void (*run)(TJGdata&);
  Lines want;
};

// Each case starts from a fresh object right after S_Init.
void check(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->why);
    // Remembered values live in the object, so sharing one between cases would suppress lines a
    // later case expects.
    TJGdata g;
    g.S_Init();
    c->run(g);
    // The whole list is compared, so a surplus line or a wrong order fails as well as a missing
    // line.
    EXPECT_EQ(lines_of(g), c->want);
  }
}

TEST(AttributeCommands, LayerGroupAndLayer) {
  const Case cases[] = {
      {"an unchanged group is written once",
       [](TJGdata& g) {
         g.S_LGrp(3);
         g.S_LGrp(3);
       },
       {u"lg3"}},
      {"a new group forces its layer even when the layer is unchanged",
       [](TJGdata& g) {
         g.S_LGrp(3);
         g.S_Lay(0);
         g.S_Lay(0);
       },
       {u"lg3", u"ly0"}},
      {"the layer is forced again after every written group",
       [](TJGdata& g) {
         // Writing lg4 raises the layer's force flag, so the second S_Lay(2) writes ly2 again. The
         // second S_LGrp(4) writes nothing and raises nothing, so the third S_Lay(2) stays silent.
         g.S_Lay(2);
         g.S_LGrp(4);
         g.S_Lay(2);
         g.S_LGrp(4);
         g.S_Lay(2);
       },
       {u"ly2", u"lg4", u"ly2"}},
      {"hex digits are upper-case without leading zeros",
       [](TJGdata& g) {
         // Numbers are not cut to one hex digit: 16 comes out as 10 and 255 as FF.
         g.S_LGrp(10);
         g.S_Lay(15);
         g.S_LGrp(16);
         g.S_Lay(255);
       },
       {u"lgA", u"lyF", u"lg10", u"lyFF"}},
      {"a negative number is its 32-bit pattern",
       [](TJGdata& g) {
         g.S_LGrp(INT_MIN);
         g.S_Lay(-1);
       },
       {u"lg80000000", u"lyFFFFFFFF"}},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(AttributeCommands, LineColourTypeAndPointColour) {
  const Case cases[] = {
      {"the first command after S_Init is forced",
       [](TJGdata& g) {
         g.S_Col(1, 0);
         g.S_Col(1, 0);
       },
       {u"lc1"}},
      {"list index 0 is the host's colour",
       [](TJGdata& g) {
         // Line colour and point colour both take index 0 from CurCol; there is no separate host
         // value for points.
         g.CurCol = 7;
         g.S_Col(0, 1);
         g.S_PCol(0, 1);
       },
       {u"lc7", u"pn7"}},
      {"list indices from 10 are the extended colours from 101",
       [](TJGdata& g) {
         // The shift is 91: 10 gives 101, 265 gives 356 and 11 gives 102.
         g.S_Col(10, 1);
         g.S_Col(265, 1);
         g.S_PCol(11, 1);
       },
       {u"lc101", u"lc356", u"pn102"}},
      {"1 to 9 stay themselves",
       [](TJGdata& g) {
         g.S_Col(9, 1);
         g.S_Ltp(9, 1);
       },
       {u"lc9", u"lt9"}},
      {"any mode but 1 passes the code through",
       [](TJGdata& g) {
         g.S_Col(0, 0);
         g.S_Col(-5, 2);
         g.S_Ltp(0, 0);
         g.S_PCol(10, 0);
       },
       {u"lc0", u"lc-5", u"lt0", u"pn10"}},
      {"the conversion is compared, not the list index",
       [](TJGdata& g) {
         // Index 10 in mode 1 becomes 101, which mode 0 has just stored, so the second call writes
         // nothing. Comparing before converting would write lc101 twice.
         g.S_Col(101, 0);
         g.S_Col(10, 1);
       },
       {u"lc101"}},
      {"a huge list index wraps instead of overflowing",
       [](TJGdata& g) {
         // The shifts wrap in 32 bits: 2147483647 + 91 gives -2147483558, and 2147483647 + 12
         // gives -2147483637. Plain int addition would be undefined behaviour here.
         g.S_Col(INT_MAX, 1);
         g.S_Ltp(INT_MAX, 1);
       },
       {u"lc-2147483558", u"lt-2147483637"}},
      {"line types: 10..18 shift by one, 19 on by twelve",
       [](TJGdata& g) {
         // Both sides of the step are covered: 18 + 1 = 19, but 19 + 12 = 31.
         g.S_Ltp(10, 1);
         g.S_Ltp(18, 1);
         g.S_Ltp(19, 1);
         g.S_Ltp(25, 1);
       },
       {u"lt11", u"lt19", u"lt31", u"lt37"}},
      {"list index 0 is the host's line type",
       [](TJGdata& g) {
         // Negative indices stand for the host's line type too: -3 also becomes 5, which is
         // already remembered, so one line results.
         g.CurLtp = 5;
         g.S_Ltp(0, 1);
         g.S_Ltp(-3, 1);
       },
       {u"lt5"}},
      {"point colour and line colour are remembered apart",
       [](TJGdata& g) {
         g.S_Col(3, 0);
         g.S_PCol(3, 0);
         g.S_PCol(3, 0);
         g.S_Col(3, 0);
       },
       {u"lc3", u"pn3"}},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(AttributeCommands, Width) {
  const Case cases[] = {
      {"no width line in the input: never a width",
       [](TJGdata& g) {
         g.S_Wid(5);
         g.S_Wid(-1);
       },
       {}},
      {"-1 is the host's width",
       [](TJGdata& g) {
         g.WidF = true;
         g.CurWid = 3;
         g.S_Wid(-1);
       },
       {u"lw3"}},
      {"out of range becomes 0",
       [](TJGdata& g) {
         // 30001 becomes 0 and is written because of the pending force; -5 becomes 0 as well and
         // now matches. 30000 is the largest width let through.
         g.WidF = true;
         g.S_Wid(30001);
         g.S_Wid(-5);
         g.S_Wid(30000);
       },
       {u"lw0", u"lw30000"}},
      {"-1 standing for an out-of-range host width becomes 0",
       [](TJGdata& g) {
         // The host's width is put in before the range check, so 40000 is caught like a width
         // passed directly.
         g.WidF = true;
         g.CurWid = 40000;
         g.S_Wid(-1);
       },
       {u"lw0"}},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(AttributeCommands, WidthWithoutWidthLineLeavesTheStateAlone) {
  TJGdata g;
  g.S_Init();
  // Without a width line in the input the call must return before touching w_Wid or w_FlgWid.
  g.S_Wid(7);
  EXPECT_EQ(g.w_Wid, 0);
  EXPECT_TRUE(g.w_FlgWid);
  // Once the input had a width line, the pending force still applies.
  g.WidF = true;
  // 0 equals the remembered width, so just the still pending force makes this call write. Had the
  // ignored call cleared the flag, nothing would appear.
  g.S_Wid(0);
  EXPECT_EQ(lines_of(g), Lines{u"lw0"});
}

TEST(AttributeCommands, TextSizeCcAndFont) {
  // The one-line number case also fixes the rounding: 0.1 + 0.2 is written as 0.3, without the
  // digits of its binary error. In the colour case, list index 10 becomes 101 just as it does for
  // S_Col.
  const Case cases[] = {
      {"a free size equal to the start value is still forced",
       [](TJGdata& g) {
         // 2, 2, 0 and 1 are the remembered start values, so the first line comes from the force
         // flag alone.
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
       },
       {u"cn0 2 2 0 1"}},
      {"a free size is rewritten when only the spacing changes",
       [](TJGdata& g) {
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.5, 1, 0);
       },
       {u"cn0 2 2 0 1", u"cn0 2 2 0.5 1"}},
      {"a free size is rewritten when only the colour changes",
       [](TJGdata& g) {
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.0, 2, 0);
       },
       {u"cn0 2 2 0 1", u"cn0 2 2 0 2"}},
      {"a host size ignores the sizes given with it",
       [](TJGdata& g) {
         // For a size number other than 0 the number alone is compared and written.
         g.S_Mjs(3, 1.0, 1.0, 0.0, 1, 0);
         g.S_Mjs(3, 9.0, 9.0, 9.0, 9, 0);
       },
       {u"cn3"}},
      {"free-size numbers use the general number format",
       [](TJGdata& g) { g.S_Mjs(0, 0.00001, 1e15, 0.1 + 0.2, -4, 0); },
       {u"cn0 1E-5 1E15 0.3 -4"}},
      {"mode 1 converts the colour of a free size",
       [](TJGdata& g) { g.S_Mjs(0, 2.5, 2.5, 0.0, 10, 1); },
       {u"cn0 2.5 2.5 0 101"}},
      {"out of range: the host's free size, its colour not converted",
       [](TJGdata& g) {
         // Size 11 is out of range, so all five values come from the CurMjs fields and the
         // arguments are dropped. The host's colour is already a host code: converting 10 in mode
         // 1 would wrongly give 101.
         g.CurMjs = 0;
         g.CurMjsW = 2.5;
         g.CurMjsH = 3.5;
         g.CurMjsD = 0.25;
         g.CurMjsC = 10;
         g.S_Mjs(11, 9.0, 9.0, 9.0, 9, 1);
       },
       {u"cn0 2.5 3.5 0.25 10"}},
      {"out of range: the host's size number",
       [](TJGdata& g) {
         g.CurMjs = 5;
         g.S_Mjs(-1, 9.0, 9.0, 9.0, 9, 0);
       },
       {u"cn5"}},
      {"back from a host size to the same free size is written",
       [](TJGdata& g) {
         // The size number changes from 4 to 0, so the line is due although the four other values
         // match the remembered ones.
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(4, 2.0, 2.0, 0.0, 1, 0);
         g.S_Mjs(0, 2.0, 2.0, 0.0, 1, 0);
       },
       {u"cn0 2 2 0 1", u"cn4", u"cn0 2 2 0 1"}},
      {"cc codes outside 0..8 become 0",
       [](TJGdata& g) {
         g.S_Mbs(9);
         g.S_Mbs(-1);
         g.S_Mbs(8);
         g.S_Mbs(8);
       },
       {u"cc0", u"cc8"}},
      {"empty and <> are the host's font",
       [](TJGdata& g) {
         // Both spellings are replaced by CurFont before the comparison, so the three calls count
         // as the same font.
         g.CurFont = u"ＭＳ 明朝";
         g.S_Font(u"");
         g.S_Font(u"<>");
         g.S_Font(u"");
       },
       {u"cn\"$ＭＳ 明朝"}},
      {"no host font: the bare font command", [](TJGdata& g) { g.S_Font(u"<>"); }, {u"cn\"$"}},
      {"the default font is forced once, then remembered",
       [](TJGdata& g) {
         g.S_Font(u"<ＭＳ ゴシック>");
         g.S_Font(u"<ＭＳ ゴシック>");
       },
       {u"cn\"$<ＭＳ ゴシック>"}},
      {"font names compare case-sensitively",
       [](TJGdata& g) {
         g.S_Font(u"Arial");
         g.S_Font(u"arial");
         g.S_Font(u"arial");
       },
       {u"cn\"$Arial", u"cn\"$arial"}},
      {"the remembered font itself may be passed",
       [](TJGdata& g) {
         g.S_Font(u"Arial");
         // Raised by hand so that the next call writes even though the name is unchanged.
         g.w_FlgFont = true;
         // The argument refers to the member that the call itself stores into. If S_Font changed
         // w_Font before it had finished reading the argument, the name could be lost.
         g.S_Font(g.w_Font);
         g.S_Font(u"Arial");
       },
       {u"cn\"$Arial", u"cn\"$Arial"}},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(AttributeCommands, HostSizeKeepsTheRememberedFreeSize) {
  TJGdata g;
  g.S_Init();
  g.S_Mjs(3, 7.0, 8.0, 9.0, 4, 0);
  EXPECT_EQ(g.w_Mjs, 3);
  // These four are still the start values, not the 7, 8, 9 and 4 passed in, so a later free size
  // is compared with what was last in force as a free size.
  EXPECT_EQ(g.w_MjsW, 2.0);
  EXPECT_EQ(g.w_MjsH, 2.0);
  EXPECT_EQ(g.w_MjsD, 0.0);
  EXPECT_EQ(g.w_MjsC, 1);
}

TEST(AttributeCommands, SolidColour) {
  const Case cases[] = {
      {"out of range becomes 0",
       [](TJGdata& g) {
         // 16777216 is one above the largest 24-bit colour. Both values become 0, so the second
         // call finds nothing new to write.
         g.S_SCol(-1);
         g.S_SCol(16777216);
       },
       {u"lc10 0"}},
      {"an unchanged solid colour is written once",
       [](TJGdata& g) {
         g.S_SCol(16711680);
         g.S_SCol(16711680);
       },
       {u"lc10 16711680"}},
      {"after a line colour the solid colour is written again",
       [](TJGdata& g) {
         // lc5 takes the host off colour 10, so the same solid colour has to be sent again to
         // switch it back.
         g.S_SCol(255);
         g.S_Col(5, 0);
         g.S_SCol(255);
       },
       {u"lc10 255", u"lc5", u"lc10 255"}},
      {"the solid colour counts as line colour 10",
       [](TJGdata& g) {
         // Line and solid colour share the remembered line colour: after lc10 255 it is 10, so
         // S_Col(10, 0) is silent and S_Col(5, 0) writes.
         g.S_SCol(255);
         g.S_Col(10, 0);
         g.S_Col(5, 0);
       },
       {u"lc10 255", u"lc5"}},
      {"components out of 0..255 become 0",
       [](TJGdata& g) {
         // Red is the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. A component of 256 becomes 0
         // and does not carry into its neighbour.
         g.S_SColRGB(255, 0, 0);
         g.S_SColRGB(0, 0, 256);
         g.S_SColRGB(1, 2, 3);
       },
       {u"lc10 255", u"lc10 0", u"lc10 197121"}},
      {"RGB form: an unchanged value is written once",
       [](TJGdata& g) {
         g.S_SColRGB(1, 2, 3);
         g.S_SColRGB(1, 2, 3);
         // 197121 is the same colour as RGB 1, 2, 3; both forms share one remembered value.
         g.S_SCol(197121);
       },
       {u"lc10 197121"}},
      // The RGB form switches the host to colour 10 just as S_SCol does.
      {"RGB form after a line colour is written even with an unchanged value",
       [](TJGdata& g) {
         g.S_Col(5, 0);
         g.S_SColRGB(0, 0, 0);
       },
       {u"lc5", u"lc10 0"}},
      {"a line colour after the RGB form is written even when unchanged",
       [](TJGdata& g) {
         g.S_Col(5, 0);
         g.S_SColRGB(9, 0, 0);
         g.S_Col(5, 0);
       },
       {u"lc5", u"lc10 9", u"lc5"}},
      // "lc10" alone leaves the host's solid colour as it was.
      {"a plain colour 10 line does not set the solid colour",
       [](TJGdata& g) {
         // The first S_SCol(0) must write although the line colour is already 10, since lc10
         // carried no solid colour. After that the value is known and the repeat is dropped.
         g.S_Col(10, 0);
         g.S_SCol(0);
         g.S_SCol(0);
       },
       {u"lc10", u"lc10 0"}},
      {"nor does it for the RGB form",
       [](TJGdata& g) {
         g.S_Col(10, 0);
         g.S_SColRGB(0, 0, 0);
       },
       {u"lc10", u"lc10 0"}},
  };
  check(std::begin(cases), std::end(cases));
}

// A font name is caller text: a line break in it must not start a command
// of its own ("x\nlg5" would switch the host to layer group 5).
TEST(AttributeCommands, FontWithLineBreakWritesNoLayerGroup) {
  const Case cases[] = {
      {"a line feed", [](TJGdata& g) { g.S_Font(u"x\nlg5"); }, {u"cn\"$xlg5"}},
      {"CR LF, NUL, tab and other controls",
       [](TJGdata& g) {
         using namespace std::literals;
         // The sv suffix keeps the length of the literal; passed as a plain pointer, the text
         // would end at the NUL and the characters after it would go untested.
         g.S_Font(u"a\r\nb\0c\td\x1f"sv);
       },
       {u"cn\"$abcd"}},
      {"the name is remembered as written",
       [](TJGdata& g) {
         // The control characters are removed before the comparison, so all three names are xlg5
         // and one line results.
         g.S_Font(u"x\nlg5");
         g.S_Font(u"xlg5");
         g.S_Font(u"x\r\nlg5");
       },
       {u"cn\"$xlg5"}},
      {"the host's font as well",
       [](TJGdata& g) {
         // Cleaning has to come after CurFont is put in, or the host's own name would slip past
         // it.
         g.CurFont = u"F\r\nlg5";
         g.S_Font(u"<>");
       },
       {u"cn\"$Flg5"}},
  };
  check(std::begin(cases), std::end(cases));

  // Read back as the host would: one font, no layer group change.
  TJGdata g;
  g.S_Init();
  g.S_Font(u"x\nlg5");
  // The text gives the reader a record to attach the font to; its fo field is checked below.
  g.S_Text(0, 0, 0, 1, 0, u"a");
  const testing_support::ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  ASSERT_TRUE(g.SaveTempFile(path));
  TJGdata back;
  ASSERT_TRUE(back.OpenTempFile(path));
  // Had the line feed survived, lg5 would stand on a line of its own and be read as a change to
  // group 5.
  EXPECT_EQ(back.CurLGrp, 0);
  EXPECT_EQ(back.w_LGrp, 0);
  ASSERT_EQ(back.EntTextN, 1);
  EXPECT_EQ(back.EntText[0].fo, u"xlg5");
}

TEST(AttributeCommands, AttributeBits) {
  // Bits 1, 2, 4, 8 and 16 stand for z1 to z5. So 24 is z4 with z5, of which z5 alone is written,
  // and 31 gives z1, z2, z3 and z5.
  const Case cases[] = {
      {"z5 wins over z4", [](TJGdata& g) { g.S_Attr(24); }, {u"z5"}},
      {"z4 alone", [](TJGdata& g) { g.S_Attr(8); }, {u"z4"}},
      {"every bit, in order", [](TJGdata& g) { g.S_Attr(31); }, {u"z1", u"z2", u"z3", u"z5"}},
      {"no bits, no lines; higher bits are ignored",
       [](TJGdata& g) {
         g.S_Attr(0);
         g.S_Attr(32);
       },
       {}},
      {"bits are not remembered",
       [](TJGdata& g) {
         g.S_Attr(4);
         g.S_Attr(4);
       },
       {u"z3", u"z3"}},
      {"Boolean form",
       [](TJGdata& g) { g.S_Attr(true, false, true, true, false); },
       {u"z1", u"z3", u"z4"}},
      {"Boolean form: z5 wins over z4",
       [](TJGdata& g) { g.S_Attr(false, false, false, true, true); },
       {u"z5"}},
      {"Integer form: any non-zero value counts",
       [](TJGdata& g) { g.S_Attr(0, 2, 0, -1, 0); },
       {u"z2", u"z4"}},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(AttributeCommands, InitForcesEveryCommandAgain) {
  TJGdata g;
  // Set before S_Init, which leaves it alone; otherwise lw0 would be missing from both rounds.
  g.WidF = true;
  g.S_Init();
  auto all = [](TJGdata& h) {
    h.S_LGrp(0);
    h.S_Lay(0);
    h.S_Col(1, 0);
    h.S_Ltp(1, 0);
    h.S_Wid(0);
    // Size 1 is a host size, so the zeros after it are ignored.
    h.S_Mjs(1, 0, 0, 0, 0, 0);
    h.S_Mbs(0);
    h.S_Font(u"<ＭＳ ゴシック>");
    h.S_PCol(1, 0);
  };
  const Lines once = {
      u"lg0", u"ly0", u"lc1", u"lt1", u"lw0", u"cn1", u"cc0", u"cn\"$<ＭＳ ゴシック>", u"pn1"};
  all(g);
  // The second round repeats the same values with no force pending and must add nothing.
  all(g);
  EXPECT_EQ(lines_of(g), once);
  // S_Init raises the flags again but keeps the lines already written, hence the expected list is
  // the first round twice.
  g.S_Init();
  all(g);
  Lines twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(lines_of(g), twice);
}

TEST(AttributeCommands, DialogRunPreamble) {
  for (bool width_line : {false, true}) {
    SCOPED_TRACE(width_line);
    TJGdata g;
    // As the reader leaves things: flags cleared, values from the input.
    g.w_FlgLGrp = g.w_FlgLay = g.w_FlgCol = g.w_FlgLtp = g.w_FlgWid = g.w_FlgMjs = false;
    // The remembered values equal the ones sent below, so without the force from S_Init neither
    // lg1 nor ly2 would be written.
    g.CurLGrp = g.w_LGrp = 1;
    g.CurLay = g.w_Lay = 2;
    g.w_Col = 3;
    g.WidF = width_line;
    g.S_Init();
    // The Cur values are read after S_Init, which must leave what the reader stored in them.
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
    g.S_Col(3, 1);
    g.S_PCol(3, 1);
    g.S_Ltp(1, 0);
    g.S_Wid(0);
    Lines want = {u"lg1", u"ly2", u"lc3", u"pn3", u"lt1"};
    // The same S_Wid(0) call yields lw0 just in the run whose input had a width line.
    if (width_line) want.push_back(u"lw0");
    EXPECT_EQ(lines_of(g), want);
  }
}

}  // namespace
}  // namespace tx58
