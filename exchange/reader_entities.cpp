// Line rules that create entities: each appends one record of its kind, notes it
// in the file-order list and copies the running attribute into it.
#include <cmath>
#include <type_traits>

#include "exchange/detail/entity_store.h"
#include "exchange/detail/reader_rules.h"

namespace tx58::reader {

namespace {

// "z1".."z5" and "hhp" apply to one entity only; an entity line other than a
// plain line also ends a curve group and a pending dimension.
void after_entity(TJGdata& d) {
  d.w_Attr = 0;
  d.w_IPNo = 0;
  d.w_CrvFl = false;
  d.w_DimFl = false;
}

// Text kind, size, colour, position, font and string; att is already filled.
void fill_text(const Fields& f, const TJGdata& d, TJwwEntText& t, int no) {
  t.no = no;
  d.fill_text_size(t);
  t.x1 = f.F(1);
  t.y1 = f.F(2);
  t.x2 = f.F(3);
  t.y2 = f.F(4);
  t.fo = d.w_Font;
  t.st = f[5];
}

bool same(Corner a, Corner b) { return same_corner(a.x, a.y, b.x, b.y); }

template <class Kind>
void arc_solid(const Fields& f, TJGdata& d) {
  auto& s = add_arc_solid<Kind>(d, f.F(1), f.F(2), f.F(3), f.F(4), f.F(5), f.F(6), f.F(7));
  if constexpr (std::is_same_v<typename Kind::record_type, TJwwEntSldC>)
    s.fl = f.I(8);  // shape code
  else
    s.ri = f.F(8);  // inner radius
  after_entity(d);
}

}  // namespace

// The reader and the appends reduce degenerate solids differently, on
// purpose. The reader takes a solid as the host stored it: only corners the
// same to 1e-12 merge, and a reduced solid keeps the host's corner order.
// The appends follow the writer (rules::reduce_solid4, 1e-10): what is
// appended is exactly what S_EntAll can write back.
bool same_corner(double ax, double ay, double bx, double by) {
  // Extended precision, so that corners 1e-12 apart still count as one.
  constexpr long double kTol = 1e-12L;
  return std::fabs(static_cast<long double>(ax) - static_cast<long double>(bx)) <= kTol &&
         std::fabs(static_cast<long double>(ay) - static_cast<long double>(by)) <= kTol;
}

void circle(const Fields& f, TJGdata& d) {
  auto& c = add_record<CircleKind>(d);
  c = TJwwEntCircle{c.att, f.F(1), f.F(2), f.F(3)};
  after_entity(d);
}

void arc(const Fields& f, TJGdata& d) {
  auto& a = add_record<ArcKind>(d);
  a = TJwwEntArc{a.att, f.F(1), f.F(2), f.F(3), f.F(4), f.F(5), f.F(6), f.F(7)};
  after_entity(d);
}

void text(const Fields& f, TJGdata& d) {
  const std::u16string_view key = f[0];
  if (d.w_DimFl && key == kTextKindKeyword[2]) {
    // "msg", a plain line, then "cs": the pending line and this text form a dimension.
    auto& dim = add_record<DimKind>(d);
    dim.lin = d.EntSunLine;
    dim.lin.CrvNo = 0;
    d.SetEntAttr(dim.txt.att);
    fill_text(f, d, dim.txt, 2);
  } else {
    int no = 0;
    while (no < 9 && kTextKindKeyword[static_cast<std::size_t>(no)] != key) ++no;
    auto& t = add_record<TextKind>(d);
    fill_text(f, d, t, no);
  }
  after_entity(d);
}

void point(const Fields& f, TJGdata& d) {
  auto& p = add_record<PntKind>(d);
  p.att.Col = d.w_PtCol;
  p.px = f.F(1);
  p.py = f.F(2);
  after_entity(d);
}

void marker(const Fields& f, TJGdata& d) {
  auto& m = add_record<MarkKind>(d);
  m = TJwwEntMark{m.att, f.F(1), f.F(2), f.F(3), f.F(4), f.I(5)};
  m.att.Col = d.w_PtCol;
  after_entity(d);
}

void block(const Fields& f, TJGdata& d) {
  auto& b = add_record<BlkKind>(d);
  b.px = f.F(1);
  b.py = f.F(2);
  b.nam = f[3];
  after_entity(d);
}

void solid_two(const Fields& f, TJGdata& d) {
  add_solid(d, {f.F(1), f.F(2)}, {f.F(3), f.F(4)});
  after_entity(d);
}

void solid_three(const Fields& f, TJGdata& d) {
  const Corner p1{f.F(1), f.F(2)}, p2{f.F(3), f.F(4)}, p3{f.F(5), f.F(6)};
  // A repeated corner makes a linear solid; P1 equal to P3 stays a triangle.
  if (same(p1, p2)) add_solid(d, p1, p3);
  else if (same(p2, p3)) add_solid(d, p1, p2);
  else add_solid(d, p1, p2, p3);
  after_entity(d);
}

void solid_four(const Fields& f, TJGdata& d) {
  const Corner p1{f.F(1), f.F(2)}, p2{f.F(3), f.F(4)}, p3{f.F(5), f.F(6)},
      p4{f.F(7), f.F(8)};
  // Repeated corners reduce the solid; the first case that fits decides.
  if (same(p1, p2) && same(p1, p3)) add_solid(d, p1, p4);
  else if (same(p2, p3) && same(p2, p4)) add_solid(d, p1, p2);
  else if (same(p1, p2) && same(p3, p4)) add_solid(d, p1, p3);
  else if (same(p4, p1) || same(p4, p2) || same(p4, p3)) add_solid(d, p1, p2, p3);
  else if (same(p3, p1) || same(p3, p2)) add_solid(d, p1, p2, p4);
  else if (same(p2, p1)) add_solid(d, p1, p3, p4);
  else add_solid(d, p1, p2, p3, p4);
  after_entity(d);
}

void solid_circle(const Fields& f, TJGdata& d) { arc_solid<SldCKind>(f, d); }
void solid_circumference(const Fields& f, TJGdata& d) { arc_solid<SldEKind>(f, d); }
void solid_ring(const Fields& f, TJGdata& d) { arc_solid<SldOKind>(f, d); }
void solid_ring_width(const Fields& f, TJGdata& d) { arc_solid<SldGKind>(f, d); }

void plain_line(const Fields& f, TJGdata& d) {
  if (d.w_DimFl) {
    // Between "msg" and its "cs" text a line is the dimension line, not an entity.
    TJwwEntLine& l = d.EntSunLine;
    d.SetEntAttr(l.att);
    l.CrvNo = 0;
    l.x1 = f.F(0);
    l.y1 = f.F(1);
    l.x2 = f.F(2);
    l.y2 = f.F(3);
  } else {
    auto& l = add_record<LineKind>(d);
    l.CrvNo = d.w_CrvFl ? d.w_CrvNo : 0;
    l.x1 = f.F(0);
    l.y1 = f.F(1);
    l.x2 = f.F(2);
    l.y2 = f.F(3);
  }
  // A plain line keeps the curve group and the pending dimension open.
  d.w_Attr = 0;
  d.w_IPNo = 0;
}

}  // namespace tx58::reader
