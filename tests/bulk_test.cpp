#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/jgdata.h"
#include "platform/file.h"
#include "reader_support.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::read_text;
using testing_support::ScratchDir;
using testing_support::Lines;

using testing_support::lines_of;

// The bulk writers' cancel test, in place of the Escape key: fires whenever
// down says so, never otherwise, so that a key on the test machine cannot
// cancel a run; counts how often it is asked.
class EscProbe {
 public:
  explicit EscProbe(std::function<bool(int call)> down) : down_(std::move(down)) {}
  EscProbe() : EscProbe([](int) { return false; }) {}
  EscProbe(const EscProbe&) = delete;
  EscProbe& operator=(const EscProbe&) = delete;
  std::function<bool()> test() {
    return [this] { return down_(++calls_); };
  }
  int calls() const { return calls_; }

 private:
  std::function<bool(int)> down_;
  int calls_ = 0;
};

// A host selection with every kind, several layers, pens, text sizes, fonts,
// attribute bits and three curves; numbers of at most 15 digits, which is
// what the number format writes back.
constexpr char16_t kSelection[] = uR"X(hq
file=C:\図面\1階 平面図.jww
hk 0
hs 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1 20
hzs 420 297
hcw 2 2.5 3 4 5 6 7 8 10 12
hch 2 2.5 3 4 5 6 7 8 10 12
hcd 0 0.5 0.5 0.5 1 1 1 1 1.5 2
hcc 1 2 5 2 3 3 4 4 5 6
hn -100.5 -50 300 250.25
lg1
ly3
lc2
lt1
lw0
cn"$<ＭＳ ゴシック>
cn3
cc0
pn2
lgn1階
lyn通り芯
0 0 1000 0
z1
hhp3
0 10 1000 10.125
pl
0 0 100 0
z2
100 0 100 100
100 100 0 0.5
#
ly4
lc5
lt3
lw2
-12.5 7.25 1e-3 -8.75e6
pl
1 1 2 2
#
z5
3 3 4 4
lc10 255
sl 0 0 100 0 100 100 0 100
sl 0 0 100 0 100 100
sl 0 0 50 50
z3
sl 5 5 6 5 6 7
lc3
sl 10 10 20 10 20 20 10 20
lc2
lt2
ci 500 500 100
ci 500 500 100 30 150 0.5 15
ci -1.5 2.5 3.25 -45 270 1 0
pt 10 20
pn6
pt 30 40 1.5 45 -3
z4
pt 31 41 0.5 0 11
lg2
ly0
ch 100 200 1 0 "文字列　テスト
cv 0 0 0 1 "  leading spaces
cn0 2.5 2.5 0.5 3
cs 0 -10 0 1 "寸法ではない
cr 1 1 1 1 "r
cc4
co 2 2 1 0 "o
cp 3 3 1 0 "p
cn"$ＭＳ 明朝
ct 4 4 1 0 "t
cn7
ck 5 5 1 0 "k
cz 6 6 1 0 "z
c2 7 7 1 0 "two  words "
msg
0 0 1000 0
cs 500 10 1 0 "1000
msg
0 0 300 400
cs 150 200 0.6 0.8 "500
BL 300 300 扉
lw5
lc10 16711680
sc 0 0 50 1 0 0 6.28318530717959 0
sc 0 0 50 0.5 0.1 1 2 -1
sc 0 0 50 1 0 0 3 5
sc 0 0 50 1 0 0 3 100
se 0 0 60 1 0 0 3.14159 100
se 0 0 60 0.75 0 0 3.14159 0
so 0 0 80 1 0 0 6.28318530717959 40
sg 0 0 90 0.5 0.1 0.2 1.5 30
lc4
sg 1 1 90 0.5 0.1 0.2 1.5 30
hp1 0 0
hp2ln 1000 0
lg1
ly3
0 0 -5 -5
pl
7 7 8 8
8 8 9 7
#
)X";

std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, " %.17g", v);
  return b;
}
std::string num(int v) {
  std::string s(1, ' ');
  s += std::to_string(v);
  return s;
}

std::string layer(const TJwwEntAttr& a) { return " L" + num(a.LGrp) + num(a.Lay); }
std::string bits(const TJwwEntAttr& a) { return " z" + num(a.Attr); }
std::string pen(const TJwwEntAttr& a) { return " pen" + num(a.Col) + num(a.Ltp) + num(a.Wid); }
std::string text(const TJwwEntText& t) {
  return " text" + num(t.att.Col) + num(t.no) + num(t.cc) + num(t.cn) + num(t.mw) + num(t.mh) +
         num(t.md) + num(t.x1) + num(t.y1) + num(t.x2) + num(t.y2) + " [" + to_utf8(t.fo) +
         "] [" + to_utf8(t.st) + "]";
}
// The RGB colour means something only under colour code 10.
std::string solid_colour(const TJwwEntAttr& a, int color) {
  return " col" + num(a.Col) + (a.Col == 10 ? " rgb" + num(color) : "");
}

// What the commands carry of one entity. Not carried, so left out: IPNo
// (no command links an indicated point); the line type of texts, points and
// solids, and the width of texts and of solids other than kinds 9 and 13
// (their writers send none); a dimension's attribute bits (see
// DimensionBitsPrecedeMsg); the curve number unless asked for.
std::string describe(const TJGdata& d, const TJwwEntNo& e, int curve) {
  const auto i = static_cast<std::size_t>(e.no);
  switch (e.yn) {
    case kKindLine: {
      const auto& r = d.EntLine[i];
      return "line" + layer(r.att) + pen(r.att) + bits(r.att) + num(r.x1) + num(r.y1) +
             num(r.x2) + num(r.y2) + (curve >= 0 ? " curve" + num(curve) : "");
    }
    case kKindCircle: {
      const auto& r = d.EntCirc[i];
      return "circle" + layer(r.att) + pen(r.att) + bits(r.att) + num(r.cx) + num(r.cy) +
             num(r.cr);
    }
    case kKindArc: {
      const auto& r = d.EntArc[i];
      return "arc" + layer(r.att) + pen(r.att) + bits(r.att) + num(r.cx) + num(r.cy) +
             num(r.cr) + num(r.sa) + num(r.ea) + num(r.he) + num(r.ka);
    }
    case kKindText: {
      const auto& r = d.EntText[i];
      return "text" + layer(r.att) + bits(r.att) + text(r);
    }
    case kKindPnt: {
      const auto& r = d.EntPnt[i];
      return "point" + layer(r.att) + num(r.att.Col) + num(r.att.Wid) + bits(r.att) +
             num(r.px) + num(r.py);
    }
    case kKindMark: {
      const auto& r = d.EntMark[i];
      return "marker" + layer(r.att) + num(r.att.Col) + num(r.att.Wid) + bits(r.att) +
             num(r.px) + num(r.py) + num(r.bai) + num(r.ang) + num(r.cod);
    }
    case kKindDim: {
      const auto& r = d.EntDim[i];
      return "dim" + layer(r.att) + pen(r.lin.att) + num(r.lin.x1) + num(r.lin.y1) +
             num(r.lin.x2) + num(r.lin.y2) + text(r.txt);
    }
    case kKindSld2: {
      const auto& r = d.EntSld2[i];
      return "sl2" + layer(r.att) + solid_colour(r.att, r.Color) + num(r.att.Wid) + bits(r.att) +
             num(r.x1) + num(r.y1) + num(r.x2) + num(r.y2);
    }
    case kKindSld3: {
      const auto& r = d.EntSld3[i];
      return "sl3" + layer(r.att) + solid_colour(r.att, r.Color) + bits(r.att) + num(r.x1) +
             num(r.y1) + num(r.x2) + num(r.y2) + num(r.x3) + num(r.y3);
    }
    case kKindSld4: {
      const auto& r = d.EntSld4[i];
      return "sl4" + layer(r.att) + solid_colour(r.att, r.Color) + bits(r.att) + num(r.x1) +
             num(r.y1) + num(r.x2) + num(r.y2) + num(r.x3) + num(r.y3) + num(r.x4) + num(r.y4);
    }
    case kKindSldC:
    case kKindSldE: {
      const auto& r = e.yn == kKindSldC ? d.EntSldC[i] : d.EntSldE[i];
      return (e.yn == kKindSldC ? "sc" : "se") + layer(r.att) + solid_colour(r.att, r.Color) +
             (e.yn == kKindSldE ? num(r.att.Wid) : "") + bits(r.att) + num(r.cx) + num(r.cy) +
             num(r.cr) + num(r.he) + num(r.ka) + num(r.sa) + num(r.da) + num(r.fl);
    }
    case kKindSldO:
    case kKindSldG: {
      const auto& r = e.yn == kKindSldO ? d.EntSldO[i] : d.EntSldG[i];
      return (e.yn == kKindSldO ? "so" : "sg") + layer(r.att) + solid_colour(r.att, r.Color) +
             bits(r.att) + num(r.cx) + num(r.cy) + num(r.cr) + num(r.he) + num(r.ka) + num(r.sa) +
             num(r.da) + num(r.ri);
    }
    default:
      return "kind" + num(e.yn);
  }
}

int curve_of(const TJGdata& d, const TJwwEntNo& e) {
  return e.yn == kKindLine ? d.EntLine[static_cast<std::size_t>(e.no)].CrvNo : 0;
}

enum class Order { File, CurvesLast };

// Every entity but blocks, described. CurvesLast is the order S_EntAllp
// writes: curve lines after everything else, by curve number, then file
// order. With curves the numbers are replaced by their rank, as a reader
// numbers the groups it reads from 1.
std::vector<std::string> describe_all(const TJGdata& d, Order order, bool curves) {
  std::vector<TJwwEntNo> entries;
  for (int i = 0; i < d.EntN; ++i)
    if (d.EntNo[static_cast<std::size_t>(i)].yn != kKindBlk)
      entries.push_back(d.EntNo[static_cast<std::size_t>(i)]);
  if (order == Order::CurvesLast)
    std::stable_sort(entries.begin(), entries.end(), [&](const TJwwEntNo& a, const TJwwEntNo& b) {
      return curve_of(d, a) < curve_of(d, b);
    });
  std::map<int, int> rank;
  for (const auto& e : entries)
    if (curve_of(d, e) > 0) rank.emplace(curve_of(d, e), 0);
  int next = 0;
  for (auto& [crv, r] : rank) r = ++next;
  std::vector<std::string> out;
  for (const auto& e : entries) {
    const int c = curve_of(d, e);
    out.push_back(describe(d, e, curves ? (c > 0 ? rank[c] : 0) : -1));
  }
  return out;
}

// Saves the buffer as the answer and reads it the way the host's next run
// would hand it back. The text size table belongs to the host and is not
// part of the answer, so the reading object starts with the same table.
std::unique_ptr<TJGdata> answer_read_back(TJGdata& a, const ScratchDir& dir) {
  const auto path = dir.file(u"JWC_TEMP.TXT");
  EXPECT_TRUE(a.SaveTempFile(path));
  auto b = std::make_unique<TJGdata>();
  b->Mojisyu = a.Mojisyu;
  EXPECT_TRUE(b->OpenTempFile(path));
  return b;
}

// Appends of every kind, in both forms, with attributes whose every field
// the commands carry.
void append_every_kind(TJGdata& d) {
  d.A_LGrp(7);
  d.A_Lay(9);
  d.A_Col(3, 0);
  d.A_Ltp(4, 0);
  d.A_Wid(6);
  d.A_Attr(2);
  const TJwwEntAttr at{0, 14, 15, 6, 5, 3, 1};
  d.A_Line(1, 2, 3, 4);
  d.A_Line(at, 5, 6, 7, 8);
  d.A_Circle(0, 0, 2.5);
  d.A_Circle(at, 1, 1, 0.125);
  d.A_Arc(1, 1, 2, 10, 350, 0, 30);
  d.A_Arc(at, 1, 1, 2, -10, 10, 0.25, -30);
  d.A_PCol(8, 0);
  d.A_Ten(9, 9);
  d.A_Ten(at, -9, 9);
  d.A_Mark(1, 1, 0, 15, 12);
  d.A_Mark(at, 2, 2, 3.5, 0, -7);
  d.A_Attr(0);
  d.A_Mjs(0, 1.5, 2.5, 0.25, 6, 0);
  d.A_Mbs(3);
  d.A_Font(u"ＭＳ Ｐ明朝");
  d.A_Text(5, 1, 1, 1, 0, u" spaced ");
  d.A_Text(at, 12, 2, 2, 0, -1, u"明示");  // a free size carries at's colour
  d.A_Mjs(4, 0, 0, 0, 0, 0);
  d.A_Text(8, 3, 3, 1, 1, u"size 4");
  d.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  d.A_Dim(at, 0, 0, 30, 40, 1, 1, 0.6, 0.8, u"fifty");
  d.A_Col(10, 0);
  d.A_SCol(0x123456);
  const TJwwEntAttr rgb{0, 2, 3, 10, 1, 2, 4};
  d.A_Solid2(0, 0, 1, 1);
  d.A_Solid2(rgb, 0, 0, 2, 2);
  d.A_Solid3(0, 0, 1, 0, 1, 1);
  d.A_Solid3(rgb, 0, 0, 2, 0, 2, 2);
  d.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  d.A_Solid4(rgb, 0, 0, 2, 0, 2, 2, 2, 2);  // becomes a triangle
  d.A_SColRGB(10, 20, 30);
  d.A_SolidC(0, 0, 1, 1, 0, 0, 1, 0);
  d.A_SolidC(at, 0, 0, 1, 0.5, 0, 0, 1, 100);  // colour 6, not RGB
  d.A_SolidD(0, 0, 1, 1, 0, 0, 1, 100);
  d.A_SolidD(rgb, 0, 0, 1, 1, 0, 0, 1, 0);
  d.A_SolidO(0, 0, 2, 1, 0, 0, 1, 1);
  d.A_SolidO(rgb, 0, 0, 2, 1, 0, 0, 1, 1.5);
  d.A_SolidG(0, 0, 2, 1, 0, 0, 1, 1);
  d.A_SolidG(at, 0, 0, 2, 1, 0, 0, 1, 1.5);
}

class Bulk : public ::testing::Test {
 protected:
  EscProbe never_;  // no key of the test machine takes part
};

TEST_F(Bulk, RoundTripKeepsEveryEntityInOrder) {
  struct Case {
    const char* why;
    bool utf8;
    bool curves;  // S_EntAllp rather than S_EntAll
    bool appends;
  };
  const Case cases[] = {
      {"every kind read, code page answer", false, false, false},
      {"every kind read, UTF-8 answer", true, false, false},
      {"curves regrouped", false, true, false},
      {"appends of every kind after the read ones", false, false, true},
      {"appends with curves", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto a = read_text(kSelection);
    ASSERT_EQ(a->EntN, 44);
    if (c.appends) append_every_kind(*a);
    a->MojiCode = c.utf8;
    const auto before = describe_all(*a, Order::File, true);

    a->S_Init();
    if (c.curves)
      a->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    else
      a->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    EXPECT_EQ(describe_all(*a, Order::File, true), before);  // the entities are only read

    const ScratchDir dir;
    auto b = answer_read_back(*a, dir);
    EXPECT_EQ(b->MojiCode, c.utf8);
    EXPECT_EQ(describe_all(*b, Order::File, c.curves),
              describe_all(*a, c.curves ? Order::CurvesLast : Order::File, c.curves));
    if (!c.curves) {
      // Without groups every line comes back outside any curve.
      for (int i = 0; i < b->EntLineN; ++i) EXPECT_EQ(b->EntLine[static_cast<std::size_t>(i)].CrvNo, 0);
    }
    EXPECT_EQ(b->EntBlkN, 0);
    EXPECT_EQ(b->CurLGrp, 1);  // the first layer group written is the first entity's
  }
}

// The whole output of one selection with one entity of each kind, under each
// kind of override.
TEST_F(Bulk, OverridesWholeOutput) {
  constexpr char16_t kEveryKind[] = uR"X(lg1
ly2
lc3
lt2
lw1
cn3
cc1
cn"$FontA
pn4
0 0 10 0
ci 0 0 5
ci 0 0 5 0 90 1 0
ch 1 2 1 0 "T
pt 1 1
pt 2 2 1.5 30 2
msg
0 0 10 0
cs 5 1 1 0 "10
BL 0 0 blk
lc10 255
sl 0 0 1 0
sl 0 0 1 0 1 1
sl 0 0 1 0 1 1 0 1
lw7
sc 0 0 1 1 0 0 1 0
se 0 0 1 1 0 0 1 100
so 0 0 2 1 0 0 1 1
lc5
sg 0 0 2 1 0 0 1 1
)X";
  // The pieces that do not change from row to row.
  const Lines curves = {u"ci 0 0 5", u"ci 0 0 5 0 90 1 0"};
  const Lines text = {u"ch 1 2 1 0 \"T"};
  const Lines points = {u"pt 1 1", u"pt 2 2 1.5 30 2"};
  const Lines dim = {u"msg", u"0 0 10 0", u"cs 5 1 1 0 \"10"};
  const Lines corners = {u"sl 0 0 1 0", u"sl 0 0 1 0 1 1", u"sl 0 0 1 0 1 1 0 1",
                         u"sc 0 0 1 1 0 0 1 0"};
  const Lines se = {u"se 0 0 1 1 0 0 1 100", u"so 0 0 2 1 0 0 1 1"};
  const Lines sg = {u"sg 0 0 2 1 0 0 1 1"};
  auto cat = [](std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Lines font = {u"cn\"$FontA"};

  struct Case {
    const char* why;
    int a[8];
    Lines want;
  };
  const Case cases[] = {
      {"no override: each entity's own values; solids of colour 10 with their RGB",
       {-1, -1, -1, -1, -1, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
      {"layer group 16 is no layer group: own values",
       {16, -1, -1, -1, -1, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
      {"layer group 0 for all, and the host's group restored at the end",
       {0, -1, -1, -1, -1, -1, -1, -1},
       cat({{u"lg0", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg, {u"lg1", u"ly2"}})},
      {"layer 15 for all; a negative layer group keeps the own one",
       {-1, 15, -1, -1, -1, -1, -1, -1},
       cat({{u"lg1", u"lyF", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg, {u"ly2"}})},
      {"colour 7: lines, points and solids alike, never texts",
       {-1, -1, 7, -1, -1, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc7", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn7"}, points, dim, corners, {u"lw7"}, se, sg})},
      {"colour 10 with RGB 255: line colour 10, then the RGB for every solid",
       {-1, -1, 10, -1, -1, -1, -1, 255},
       cat({{u"lg1", u"ly2", u"lc10", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn10"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, sg})},
      {"colour 10 with an RGB beyond 24 bits: 0, written although \"lc10\" came before",
       {-1, -1, 10, -1, -1, -1, -1, 16777216},
       cat({{u"lg1", u"ly2", u"lc10", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn10"}, points, dim, {u"lc10 0"}, corners,
            {u"lw7"}, se, sg})},
      {"a negative colour other than -1 overrides too",
       {-1, -1, -2, -1, -1, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc-2", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn-2"}, points, dim, corners, {u"lw7"}, se, sg})},
      {"line type 5 for lines, circles, arcs and dimensions",
       {-1, -1, -1, 5, -1, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt5", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
      {"width 3 for all that take one: the circumference solid's 7 is gone",
       {-1, -1, -1, -1, 3, -1, -1, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw3", u"0 0 10 0"}, curves,
            {u"cn3", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners, se,
            {u"lc5"}, sg})},
      {"text colour 4: the free size form with the text's own size",
       {-1, -1, -1, -1, -1, 4, -1, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn0 3 3 0 4", u"cc1"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
      {"cc code 2 for texts and dimension texts",
       {-1, -1, -1, -1, -1, -1, 2, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc2"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
      {"cc code out of range is written as 0",
       {-1, -1, -1, -1, -1, -1, 9, -1},
       cat({{u"lg1", u"ly2", u"lc3", u"lt2", u"lw1", u"0 0 10 0"}, curves,
            {u"cn3", u"cc0"}, font, text, {u"pn4"}, points, dim, {u"lc10 255"}, corners,
            {u"lw7"}, se, {u"lc5"}, sg})},
  };
  for (const bool curves_too : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.why << (curves_too ? " (S_EntAllp)" : " (S_EntAll)"));
      auto d = read_text(kEveryKind);
      d->S_Init();
      const int* a = c.a;
      if (curves_too)
        d->S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], never_.test());
      else
        d->S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], never_.test());
      EXPECT_EQ(lines_of(*d), c.want);
      EXPECT_EQ(d->w_LGrp, d->CurLGrp);
      EXPECT_EQ(d->w_Lay, d->CurLay);
    }
  }
}

// A plain "lc10" line leaves the host's solid colour as it was, so the first
// solid colour of a run is written even when it is 0, the start value.
TEST_F(Bulk, SolidColourZeroAfterColourTenLine) {
  struct Case {
    const char* why;
    const char16_t* selection;
    int a3, a8;
    Lines want;
  };
  const Case cases[] = {
      {"own colours: a line in colour 10, then a solid of RGB 0",
       u"lc10\n0 0 1 1\nsl 0 0 1 0 1 1\n", -1, -1,
       {u"lg0", u"ly0", u"lc10", u"lt1", u"0 0 1 1", u"lc10 0", u"sl 0 0 1 0 1 1"}},
      {"the same read from \"lc10 0\"",
       u"lc10 0\n0 0 1 1\nsl 0 0 1 0 1 1\n", -1, -1,
       {u"lg0", u"ly0", u"lc10", u"lt1", u"0 0 1 1", u"lc10 0", u"sl 0 0 1 0 1 1"}},
      {"override colour 10 with RGB 0",
       u"lc3\n0 0 1 1\nsl 0 0 1 0 1 1\nsl 0 0 2 0 2 2\n", 10, 0,
       {u"lg0", u"ly0", u"lc10", u"lt1", u"0 0 1 1", u"lc10 0", u"sl 0 0 1 0 1 1",
        u"sl 0 0 2 0 2 2"}},
  };
  for (const bool curves : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.why << (curves ? " (S_EntAllp)" : " (S_EntAll)"));
      auto d = read_text(c.selection);
      d->S_Init();
      if (curves)
        d->S_EntAllp(-1, -1, c.a3, -1, -1, -1, -1, c.a8, never_.test());
      else
        d->S_EntAll(-1, -1, c.a3, -1, -1, -1, -1, c.a8, never_.test());
      EXPECT_EQ(lines_of(*d), c.want);
    }
  }
}

// Held texts and fonts are caller text too (appends store them as given):
// re-emitted, each stays on its one line and reads back without its controls.
TEST_F(Bulk, HeldTextsWithLineBreaksStayOneLineEach) {
  using namespace std::literals;
  TJGdata d;
  d.A_Font(u"F\nlg5");
  d.A_Text(0, 0, 0, 1, 0, u"a\r\nhq");
  d.A_Text(0, 0, 0, 1, 0, u"b\0c"s);
  d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"1\r0\t");
  d.A_Line(0, 0, 1, 1);
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(curves);
    d.StopJwwGaibu();
    d.S_Init();
    if (curves)
      d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    else
      d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    const ScratchDir dir;
    auto b = answer_read_back(d, dir);
    std::string bytes;
    ASSERT_TRUE(read_file_bytes(dir.file(u"JWC_TEMP.TXT"), bytes));
    // As many CR, LF and CR LF as lines written, and no NUL.
    int breaks = 0;
    for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
      ++breaks;
    EXPECT_EQ(breaks, d.t_MemN);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), breaks);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), breaks);
    EXPECT_EQ(bytes.find('\0'), std::string::npos);
    ASSERT_EQ(b->EntTextN, 2);
    EXPECT_EQ(b->EntText[0].st, u"ahq");
    EXPECT_EQ(b->EntText[1].st, u"bc");
    EXPECT_EQ(b->EntText[0].fo, u"Flg5");
    ASSERT_EQ(b->EntDimN, 1);
    EXPECT_EQ(b->EntDim[0].txt.st, u"10");
    EXPECT_EQ(b->EntLineN, 1);
    EXPECT_EQ(b->CurLGrp, 0);
  }
}

TEST_F(Bulk, TextSizeOverrideAppliesToHostSizes) {
  // A text of host size 3 and a dimension of host size 7 both become free
  // sizes in colour 6, each with its own width, height and spacing.
  auto d = read_text(
      u"hcw 3 3 3 3 3 3 8 3 3 3\nhch 3 3 3 3 3 3 8 3 3 3\nhcd 0 0 0 0 0 0 1 0 0 0\n"
      u"cn3\nch 0 0 1 0 \"a\ncn7\nmsg\n0 0 1 0\ncs 0 0 1 0 \"b\n");
  d->S_Init();
  d->S_EntAll(-1, -1, -1, -1, -1, 6, -1, -1, never_.test());
  EXPECT_EQ(lines_of(*d), (Lines{u"lg0", u"ly0", u"cn0 3 3 0 6", u"cc0", u"cn\"$<ＭＳ ゴシック>",
                                 u"ch 0 0 1 0 \"a", u"lc1", u"lt1", u"cn0 8 8 1 6", u"msg",
                                 u"0 0 1 0", u"cs 0 0 1 0 \"b"}));
}

// The attribute bits of a dimension are written before its "msg" line, as
// for every entity; the reader hands bits before "msg" to the dimension line.
TEST_F(Bulk, DimensionBitsPrecedeMsg) {
  TJGdata d;
  d.A_Attr(4);
  d.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"d");
  d.S_Init();
  d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  const Lines out = lines_of(d);
  const auto z3 = std::find(out.begin(), out.end(), u"z3");
  ASSERT_NE(z3, out.end());
  EXPECT_EQ(*(z3 + 1), u"msg");
}

TEST_F(Bulk, ZusunAndNothingHeld) {
  TJGdata d;
  d.Zusun = true;
  d.CurLGrp = 2;
  d.CurLay = 11;
  d.S_Init();
  EscProbe probe;
  d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, probe.test());
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, probe.test());
  // With nothing held the key is never asked.
  EXPECT_EQ(probe.calls(), 0);
  EXPECT_EQ(lines_of(d), (Lines{u"bz", u"lg2", u"lyB", u"bz"}));
}

TEST_F(Bulk, BlocksAreNeverWritten) {
  auto d = read_text(u"BL 0 0 door\nBL 1 1 window\n");
  ASSERT_EQ(d->EntBlkN, 2);
  d->S_Init();
  d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  EXPECT_EQ(lines_of(*d), (Lines{u"lg0", u"ly0"}));
}

// Three curves read from a file, a circle between them and a plain line.
constexpr char16_t kCurves[] = u"pl\n0 0 1 0\n1 0 1 1\n#\nci 0 0 5\npl\n2 2 3 3\n#\n5 5 6 6\n";

TEST_F(Bulk, CurvesAreRegroupedAfterEverythingElse) {
  auto d = read_text(kCurves);
  d->S_Init();
  d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  EXPECT_EQ(lines_of(*d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"ci 0 0 5", u"5 5 6 6", u"pl",
                                 u"0 0 1 0", u"1 0 1 1", u"#", u"pl", u"2 2 3 3", u"#"}));

  auto e = read_text(kCurves);
  e->S_Init();
  e->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  EXPECT_EQ(lines_of(*e), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 1 0", u"1 0 1 1",
                                 u"ci 0 0 5", u"2 2 3 3", u"5 5 6 6"}));
}

TEST_F(Bulk, CurveNumbersGroupAcrossTheOrder) {
  // EntNo: line c5, line c2, circle, line c0, line c5 (in another colour).
  TJGdata d;
  d.A_Line(0, 0, 1, 0);
  d.A_Line(0, 0, 2, 0);
  d.A_Circle(0, 0, 1);
  d.A_Line(0, 0, 3, 0);
  d.A_Line(0, 0, 4, 0);
  d.EntLine[0].CrvNo = 5;
  d.EntLine[1].CrvNo = 2;
  d.EntLine[3].CrvNo = 5;
  d.EntLine[3].att.Col = 6;
  d.EntLine[3].att.Attr = 1;
  d.S_Init();
  EscProbe probe;
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, probe.test());
  // Curves 1, 3 and 4 carry no line and write nothing; the first entity of
  // EntNo comes after every entity outside a curve.
  EXPECT_EQ(lines_of(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"ci 0 0 1", u"0 0 3 0", u"pl",
                                u"0 0 2 0", u"#", u"pl", u"0 0 1 0", u"lc6", u"z1", u"0 0 4 0",
                                u"#"}));
  // One poll before the first entity, one per curve that has lines.
  EXPECT_EQ(probe.calls(), 3);
}

TEST_F(Bulk, DegenerateCurveLinesKeepTheBrackets) {
  // A line the line command refuses still opens and closes its group.
  TJGdata d;
  d.A_Line(0, 0, 1, 0);
  d.A_Line(0, 0, 2, 0);
  d.EntLine[0].x2 = 0;
  d.EntLine[0].CrvNo = 1;
  d.EntLine[1].CrvNo = 1;
  d.S_Init();
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  EXPECT_EQ(lines_of(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 2 0", u"#"}));
}

// Many curves of one line each, numbered against the file order.
TEST_F(Bulk, ManyCurves) {
  TJGdata d;
  constexpr int kCurveCount = 20000;
  for (int i = 0; i < kCurveCount; ++i) d.A_Line(0, 0, i + 1, 0);
  // Numbered backwards, so the file order is not the curve order.
  for (int i = 0; i < kCurveCount; ++i)
    d.EntLine[static_cast<std::size_t>(i)].CrvNo = kCurveCount - i;
  d.S_Init();
  d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
  ASSERT_EQ(d.t_MemN, 4 + 3 * kCurveCount);
  EXPECT_EQ(d.t_Mem[4], u"pl");
  EXPECT_EQ(d.t_Mem[5], u"0 0 20000 0");  // curve 1 is the last line
  EXPECT_EQ(d.t_Mem[static_cast<std::size_t>(d.t_MemN) - 2], u"0 0 1 0");
}

struct CancelCase {
  const char* why;
  int fire_at;  // call of the probe that finds the key down, 0 for never
  bool curves;
  int want_calls;
  bool want_cancel;
};

TEST_F(Bulk, EscCancels) {
  // 250 points on layer group 5 and three curves of two lines each, with
  // lines of their own before them; the host's layer group is 0.
  auto make = [] {
    auto d = std::make_unique<TJGdata>();
    d->Zusun = true;
    d->A_LGrp(5);
    for (int i = 0; i < 250; ++i) d->A_Ten(i, 0);
    for (int i = 0; i < 6; ++i) d->A_Line(0, 0, i + 1, 1);
    for (int i = 0; i < 6; ++i) d->EntLine[static_cast<std::size_t>(i)].CrvNo = 1 + i / 2;
    return d;
  };
  const CancelCase cases[] = {
      {"all through: polls at 0, 100, 200", 0, false, 3, false},
      {"held at the start: cancelled at position 0", 1, false, 1, true},
      {"held at position 100", 2, false, 2, true},
      {"all through with curves: three more polls, one per curve", 0, true, 6, false},
      {"held at the start with curves", 1, true, 1, true},
      {"held at position 200 of the first pass", 3, true, 3, true},
      {"held before the first curve", 4, true, 4, true},
      {"held before the last curve: the first pass is discarded too", 6, true, 6, true},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.why);
    auto d = make();
    d->S_Init();
    d->S_Comment(u"written by the caller before");
    EscProbe probe([&](int call) { return call == c.fire_at; });
    if (c.curves)
      d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, probe.test());
    else
      d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, probe.test());
    EXPECT_EQ(probe.calls(), c.want_calls);
    if (c.want_cancel) {
      // The whole buffer goes; the restore commands still write into it when
      // the writer is elsewhere (or, before any entity, still forced).
      EXPECT_EQ(lines_of(*d), (Lines{u"lg0", u"ly0"}));
    } else {
      // Comment, "bz", point pen, points, line pen, lines, brackets, restore.
      EXPECT_EQ(d->t_MemN, 2 + 3 + 250 + 2 + 6 + (c.curves ? 6 : 0) + 2);
      EXPECT_EQ(d->t_Mem[1], u"bz");
    }
    EXPECT_EQ(d->w_LGrp, 0);
    EXPECT_EQ(d->EntN, 256);  // cancelling never touches the entities
  }
}

TEST_F(Bulk, StopJwwGaibuEmptiesOnlyTheBuffer) {
  TJGdata d;
  d.A_Line(0, 0, 1, 0);
  d.S_Init();
  d.S_Col(5, 0);
  d.SendMem(u"x");
  d.StopJwwGaibu();
  EXPECT_EQ(d.t_MemN, 0);
  EXPECT_TRUE(d.t_Mem.empty());
  EXPECT_EQ(d.w_Col, 5);
  EXPECT_FALSE(d.w_FlgCol);
  EXPECT_EQ(d.EntLineN, 1);
  d.SendMem(u"y");  // the buffer grows again from nothing
  EXPECT_EQ(lines_of(d), (Lines{u"y"}));
}

// Counts and EntNo are public: entries that point nowhere write nothing.
TEST_F(Bulk, EntriesOutsideTheArrays) {
  TJGdata d;
  d.A_Line(0, 0, 1, 0);
  d.A_Line(0, 0, 2, 0);
  d.EntLine[1].CrvNo = 1;
  d.EntNo[0].no = 7;  // beyond the lines
  d.SetEntNo(kKindLine, -1);
  d.SetEntNo(99, 0);
  d.SetEntNo(kKindCircle, 0);
  d.SetEntNo(kKindLine, 1);  // a second reference to the curve line
  d.EntN += 5000;            // beyond the order list
  for (const bool curves : {false, true}) {
    SCOPED_TRACE(curves);
    d.S_Init();
    d.StopJwwGaibu();
    if (curves)
      d.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    else
      d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never_.test());
    if (curves)
      EXPECT_EQ(lines_of(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"pl", u"0 0 2 0", u"0 0 2 0",
                                    u"#"}));
    else
      EXPECT_EQ(lines_of(d), (Lines{u"lg0", u"ly0", u"lc1", u"lt1", u"0 0 2 0", u"0 0 2 0"}));
  }
}

}  // namespace
}  // namespace tx58
