// In-memory appends: entities added to the held arrays exactly as the reader
// adds them, and the current attribute that they copy.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "exchange/detail/entity_rules.h"
#include "exchange/detail/entity_store.h"
#include "text/color.h"
#include "text/number.h"

namespace tx58 {

using namespace rules;

namespace {

// Each adder returns the new record's attribute, or nullptr when it refused.

TJwwEntAttr* add_line(TJGdata& d, double x1, double y1, double x2, double y2) {
  // The test comes before add_record, so a refused line leaves the held arrays as they were. The
  // other adders that can refuse keep the same order: first every check, then the append.
  if (!line_written(x1, y1, x2, y2)) return nullptr;
  auto& r = add_record<LineKind>(d);
  // The whole record is replaced, so r.att is passed back in to keep the attribute the new record
  // already had. The temporary is complete before the assignment, so reading r.att here is well
  // defined.
  r = TJwwEntLine{r.att, 0, x1, y1, x2, y2};
  return &r.att;
}

TJwwEntAttr* add_ten(TJGdata& d, double x, double y) {
  auto& r = add_record<PntKind>(d);
  r.px = x;
  r.py = y;
  // A point takes its colour from w_PtCol, which A_PCol sets, not from w_Col; a later A_Col
  // therefore leaves the colour of new points alone.
  r.att.Col = d.w_PtCol;
  return &r.att;
}

TJwwEntAttr* add_mark(TJGdata& d, double x, double y, double bai, double ang, int cod) {
  // A marker is never refused: scale and code pass through marker_scale and marker_code, and
  // whatever these return is stored.
  auto& r = add_record<MarkKind>(d);
  r.px = x;
  r.py = y;
  r.bai = marker_scale(bai);
  r.ang = ang;
  r.cod = marker_code(cod);
  r.att.Col = d.w_PtCol;
  return &r.att;
}

TJwwEntAttr* add_circle(TJGdata& d, double x, double y, double cr) {
  if (!circle_written(cr)) return nullptr;
  auto& r = add_record<CircleKind>(d);
  r = TJwwEntCircle{r.att, x, y, cr};
  return &r.att;
}

TJwwEntAttr* add_arc(TJGdata& d, double x, double y, double cr, double sa, double ea, double he,
                     double ka) {
  // A ratio within the tolerance of zero counts as not given and becomes 1.0, so he = 0 is stored
  // as 1.0 and does not refuse the arc. Only the radius can do that, on the next line.
  if (abs_at_most_eps(he)) he = 1.0;
  if (at_most_eps(cr)) return nullptr;
  auto& r = add_record<ArcKind>(d);
  r = TJwwEntArc{r.att, x, y, cr, sa, ea, he, ka};
  return &r.att;
}

TJwwEntAttr* add_text(TJGdata& d, int no, double x1, double y1, double x2, double y2,
                      std::u16string&& st) {
  // A number outside 0 to 9 becomes 0 and the text is still added: 12 is stored as 0, 9 stays 9.
  if (no < 0 || no > 9) no = 0;
  if (!text_written(x2, y2, st)) return nullptr;
  auto& r = add_record<TextKind>(d);
  // The number goes into the record before fill_text_size is called, because that call is given
  // nothing but the record to work from.
  r.no = no;
  d.fill_text_size(r);
  r.x1 = x1;
  r.y1 = y1;
  r.x2 = x2;
  r.y2 = y2;
  r.fo = d.w_Font;
  r.st = std::move(st);
  return &r.att;
}

// Returns the whole record, unlike the other adders, because a dimension holds three attributes
// (its own, the line's and the text's) and A_Dim has to replace all of them.
TJwwEntDim* add_dim(TJGdata& d, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, std::u16string&& m) {
  // Only the text's second pair (tx2, ty2) takes part in the test; the first pair, tx1 and ty1, is
  // stored as it comes.
  if (!dim_written(lx1, ly1, lx2, ly2, tx2, ty2)) return nullptr;
  // A blank text is replaced by one made from the two ends of the line. This follows the check, so
  // no text is made for a dimension that is refused.
  if (blank(m)) m = dim_length_text(lx1, ly1, lx2, ly2);  // as S_Dim writes it
  auto& r = add_record<DimKind>(d);
  // The line and the text inside the dimension are entities with attributes of their own, so each
  // is given the current one separately.
  d.SetEntAttr(r.lin.att);
  r.lin.CrvNo = 0;
  r.lin.x1 = lx1;
  r.lin.y1 = ly1;
  r.lin.x2 = lx2;
  r.lin.y2 = ly2;
  d.SetEntAttr(r.txt.att);
  r.txt.no = 2;  // a dimension text is always written as "cs"
  d.fill_text_size(r.txt);
  r.txt.x1 = tx1;
  r.txt.y1 = ty1;
  r.txt.x2 = tx2;
  r.txt.y2 = ty2;
  r.txt.fo = d.w_Font;
  r.txt.st = std::move(m);
  return &r;
}

TJwwEntAttr* add_solid2(TJGdata& d, double x1, double y1, double x2, double y2) {
  if (!line_written(x1, y1, x2, y2)) return nullptr;
  return &add_solid(d, {x1, y1}, {x2, y2}).att;
}

TJwwEntAttr* add_solid3(TJGdata& d, double x1, double y1, double x2, double y2, double x3,
                        double y3) {
  if (!solid3_written(x1, y1, x2, y2, x3, y3)) return nullptr;
  return &add_solid(d, {x1, y1}, {x2, y2}, {x3, y3}).att;
}

TJwwEntAttr* add_solid4(TJGdata& d, double x1, double y1, double x2, double y2, double x3,
                        double y3, double x4, double y4) {
  const std::array<double, 4> x{x1, x2, x3, x4}, y{y1, y2, y3, y4};
  // c.n is the number of corners that remain and c.at holds their positions in x and y. With c.n =
  // 3 and c.at = {0, 1, 3}, the solid becomes the triangle of corners 1, 2 and 4.
  const SolidCorners c = reduce_solid4(x, y);
  if (c.n == 0) return nullptr;
  if (c.n == 3)
    return add_solid3(d, x[c.at[0]], y[c.at[0]], x[c.at[1]], y[c.at[1]], x[c.at[2]], y[c.at[2]]);
  // With four corners left they are stored in the caller's order; c.at is used for the triangle
  // only. The triangle also goes through add_solid3's own test and can still be refused there.
  return &add_solid(d, {x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}).att;
}

// Circle solids (kind 12) and circumference solids (kind 13) share the record.
template <class Kind>
TJwwEntAttr* add_solid_c(TJGdata& d, double x, double y, double cr, double he, double ka,
                         double sa, double da, int fl) {
  // Nothing is checked here: the two callers test radius, ratio and fl first, each with the rule
  // of its own kind. Kind selects which kind of record is added.
  auto& r = add_arc_solid<Kind>(d, x, y, cr, he, ka, sa, da);
  r.fl = fl;
  return &r.att;
}

template <class Kind>
TJwwEntAttr* add_ring(TJGdata& d, double x, double y, double cr, double he, double ka, double sa,
                      double da, double ri) {
  // Both ring kinds share this one test, so SldOKind and SldGKind accept the same values and
  // differ only in the kind of record made.
  if (!ring_ok(cr, he, ri)) return nullptr;
  auto& r = add_arc_solid<Kind>(d, x, y, cr, he, ka, sa, da);
  r.ri = ri;
  return &r.att;
}

TJwwEntAttr* add_solid_circle(TJGdata& d, double x, double y, double cr, double he, double ka,
                              double sa, double da, int fl) {
  if (!solid_circle_written(cr, he, fl)) return nullptr;
  return add_solid_c<SldCKind>(d, x, y, cr, he, ka, sa, da, fl);
}

TJwwEntAttr* add_solid_circumference(TJGdata& d, double x, double y, double cr, double he,
                                     double ka, double sa, double da, int fl) {
  if (!solid_circumference_written(cr, he, fl)) return nullptr;
  return add_solid_c<SldEKind>(d, x, y, cr, he, ka, sa, da, fl);
}

// The explicit attribute replaces all seven fields of what was appended.
void give(TJwwEntAttr* added, const TJwwEntAttr& at) {
  // A null pointer means the adder refused, and then there is nothing to change. Otherwise the
  // colour goes too: a point added with w_PtCol ends up with at.Col.
  if (added) *added = at;
}

struct Rgb {
  int code, r, g, b;
};

// Display colours of the host's colour codes.
constexpr std::array<Rgb, 25> kDisplayColours = {{
    {1, 0, 192, 192},     {2, 0, 0, 0},         {3, 0, 192, 0},       {4, 192, 192, 0},
    {5, 192, 0, 192},     {6, 0, 0, 255},       {7, 0, 128, 128},     {8, 255, 0, 128},
    {9, 255, 128, 255},   {101, 0, 0, 0},       {102, 255, 0, 0},     {103, 0, 255, 0},
    {104, 0, 0, 255},     {105, 255, 255, 0},   {106, 255, 0, 255},   {107, 0, 255, 255},
    {108, 0, 0, 0},       {109, 192, 0, 128},   {110, 192, 128, 64},  {111, 255, 128, 0},
    {112, 128, 192, 128}, {113, 0, 128, 255},   {114, 128, 64, 255},  {115, 192, 192, 192},
    {116, 128, 128, 128},
}};

}  // namespace

// Searches the table from its start for the code. Code 110 gives MakeRGB(192, 128, 64); a code
// that is not listed, such as 10 or 100, gives 0.
int TJGdata::GetColorDisp(int col) {
  for (const Rgb& c : kDisplayColours)
    if (c.code == col) return MakeRGB(c.r, c.g, c.b);
  return 0;
}

// This setter and those after it, down to A_Attr, change current values only; entities appended
// earlier keep the attribute they were given.
void TJGdata::A_LGrp(int lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(int lay) { w_Lay = lay; }

void TJGdata::A_Col(int col, int mode) {
  // The conversion has to come before both assignments, so that w_Col and the display colour in
  // aCol describe the same code. With any mode other than 1 the code is taken as it is.
  if (mode == 1) col = ConvCol(col);
  w_Col = col;
  aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) { w_Wid = width_value(wid, CurWid); }

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  // The five values are settled together and all five current fields are taken from the result.
  // The display colour must therefore come from t.col, since the colour settled on may differ from
  // the one passed in.
  const TextSize t = text_size(*this, {mjs, mw, mh, md, col});
  w_MjsW = t.mw;
  w_MjsH = t.mh;
  w_MjsD = t.md;
  w_MjsC = t.col;
  w_Mjs = t.mjs;
  aCol = GetColorDisp(t.col);
}

void TJGdata::A_Mbs(int mbs) { w_Mbs = cc_value(mbs); }

void TJGdata::A_Font(std::u16string fnt) { w_Font = font_name(fnt, CurFont); }

void TJGdata::A_PCol(int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  w_PtCol = col;
  // aCol is shared with A_Col and A_Mjs, so it shows the colour of whichever was called last,
  // while w_PtCol, w_Col and w_MjsC stay separate.
  aCol = GetColorDisp(col);
}

// Solid colours have their own pair of fields, both given the same value; aCol is not touched.
void TJGdata::A_SCol(int col) { w_SlCol = aSCol = solid_colour(col); }

void TJGdata::A_SColRGB(int r, int g, int b) { w_SlCol = aSCol = rgb_value(r, g, b); }

void TJGdata::A_Attr(int att) {
  // "z4" and "z5" exclude each other; "z5" wins.
  const bool z5 = (att & 16) != 0;
  // Each bit is kept on its own and bits above 16 are dropped: 15 stays 15, 24 (8 + 16) becomes
  // 16, and 33 (32 + 1) becomes 1.
  w_Attr = (att & 1) + (att & 2) + (att & 4) + ((att & 8) != 0 && !z5 ? 8 : 0) + (z5 ? 16 : 0);
}

// A refused line is dropped without a sign to the caller, as with the other A_ methods whose adder
// can refuse; a caller who needs to know must compare the number of entities before and after.
void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
  add_line(*this, ax1, ay1, ax2, ay2);
}
void TJGdata::A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  give(add_line(*this, ax1, ay1, ax2, ay2), at);
}

void TJGdata::A_Ten(double ax, double ay) { add_ten(*this, ax, ay); }
void TJGdata::A_Ten(TJwwEntAttr at, double ax, double ay) { give(add_ten(*this, ax, ay), at); }

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
  add_mark(*this, ax, ay, abai, aang, acod);
}
void TJGdata::A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod) {
  give(add_mark(*this, ax, ay, abai, aang, acod), at);
}

void TJGdata::A_Circle(double ax, double ay, double ar) { add_circle(*this, ax, ay, ar); }
void TJGdata::A_Circle(TJwwEntAttr at, double ax, double ay, double ar) {
  give(add_circle(*this, ax, ay, ar), at);
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah,
                    double aka) {
  add_arc(*this, ax, ay, ar, asa, aea, ah, aka);
}
void TJGdata::A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
  give(add_arc(*this, ax, ay, ar, asa, aea, ah, aka), at);
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2, std::u16string am) {
  add_text(*this, ano, ax1, ay1, ax2, ay2, std::move(am));
}
void TJGdata::A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2,
                     std::u16string am) {
  // Here at's colour is the text colour, whatever the size number says.
  give(add_text(*this, ano, ax1, ay1, ax2, ay2, std::move(am)), at);
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string m) {
  add_dim(*this, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, std::move(m));
}
void TJGdata::A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1,
                    double ty1, double tx2, double ty2, std::u16string m) {
  TJwwEntDim* r = add_dim(*this, lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, std::move(m));
  // After a refusal there is no record to write attributes into.
  if (!r) return;
  r->att = at;
  r->lin.att = at;
  // The text first gets at like the other two parts, then its colour may be replaced: with cn = 3
  // it becomes Mojisyu[3].MjsC, with cn = 0 it stays at.Col. A_Text differs here, keeping at's
  // colour for every size.
  r->txt.att = at;
  // A host text size brings its own colour.
  if (r->txt.cn >= 1 && r->txt.cn <= 10)
    r->txt.att.Col = Mojisyu[static_cast<std::size_t>(r->txt.cn)].MjsC;
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  add_solid2(*this, ax1, ay1, ax2, ay2);
}
void TJGdata::A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  give(add_solid2(*this, ax1, ay1, ax2, ay2), at);
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  add_solid3(*this, ax1, ay1, ax2, ay2, ax3, ay3);
}
void TJGdata::A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3) {
  give(add_solid3(*this, ax1, ay1, ax2, ay2, ax3, ay3), at);
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                       double ax4, double ay4) {
  add_solid4(*this, ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
}
void TJGdata::A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                       double ay3, double ax4, double ay4) {
  // The quadrilateral or the triangle it became gets the attribute.
  give(add_solid4(*this, ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4), at);
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  // acod is stored as the record's fl and also takes part in the test that decides whether the
  // solid is added.
  add_solid_circle(*this, ax, ay, ar, ah, aka, asa, ada, acod);
}
void TJGdata::A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
  give(add_solid_circle(*this, ax, ay, ar, ah, aka, asa, ada, acod), at);
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
  add_solid_circumference(*this, ax, ay, ar, ah, aka, asa, ada, acod);
}
void TJGdata::A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
  give(add_solid_circumference(*this, ax, ay, ar, ah, aka, asa, ada, acod), at);
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  // The last argument is ari, stored as ri, where A_SolidC and A_SolidD take a code; a ring solid
  // has its fl left as add_arc_solid made it.
  add_ring<SldOKind>(*this, ax, ay, ar, ah, aka, asa, ada, ari);
}
void TJGdata::A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
  give(add_ring<SldOKind>(*this, ax, ay, ar, ah, aka, asa, ada, ari), at);
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
  add_ring<SldGKind>(*this, ax, ay, ar, ah, aka, asa, ada, ari);
}
void TJGdata::A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
  give(add_ring<SldGKind>(*this, ax, ay, ar, ah, aka, asa, ada, ari), at);
}

}  // namespace tx58
