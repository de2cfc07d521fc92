// Bulk re-emission: every held entity written back as host commands, each
// preceded by the attribute commands it needs.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/entity_kinds.h"

namespace tx58 {

namespace {

// The cancel test (by default the Esc key) is asked before every this many entities.
constexpr int kEscEvery = 100;

// Layer group or layer: 0..15 overrides, anything else keeps the entity's own.
int pick_layer(int a, int own) { return (a >= 0 && a <= 15) ? a : own; }
// Pen and text values: only -1 keeps the entity's own.
int pick(int a, int own) { return a == -1 ? own : a; }

struct CurveMember {
  int crv;  // curve number, above 0
  int pos;  // position in EntNo
};

// One writer per entity kind: attribute commands resolved against the
// overrides a1..a8 of S_EntAll, then the entity command.
struct Bulk {
  TJGdata& d;
  int a1, a2, a3, a4, a5, a6, a7, a8;

  void layers(const TJwwEntAttr& at) {
    d.S_LGrp(pick_layer(a1, at.LGrp));
    d.S_Lay(pick_layer(a2, at.Lay));
  }
  void pen(const TJwwEntAttr& at) {
    d.S_Col(pick(a3, at.Col), 0);
    d.S_Ltp(pick(a4, at.Ltp), 0);
    d.S_Wid(pick(a5, at.Wid));
  }
  void point_pen(const TJwwEntAttr& at) {
    d.S_PCol(pick(a3, at.Col), 0);
    d.S_Wid(pick(a5, at.Wid));
  }
  // Colour code 10 is the host's code for an RGB solid colour.
  void solid_colour(const TJwwEntAttr& at, int color) {
    if (a3 == -1) {
      if (at.Col == 10)
        d.S_SCol(color);
      else
        d.S_Col(at.Col, 0);
    } else if (a3 == 10) {
      d.S_SCol(a8);
    } else {
      d.S_Col(a3, 0);
    }
  }
  // A text colour override needs the free size form, which carries a colour.
  void text_size(const TJwwEntText& t) {
    if (a6 == -1)
      d.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
      d.S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
    d.S_Mbs(pick(a7, t.cc));
    d.write_record_font(t.fo);
  }

  // What strokes and solids write before their command.
  void stroke(const TJwwEntAttr& at) {
    layers(at);
    pen(at);
    d.S_Attr(at.Attr);
  }
  void solid(const TJwwEntAttr& at, int color, bool with_width) {
    layers(at);
    solid_colour(at, color);
    if (with_width) d.S_Wid(pick(a5, at.Wid));
    d.S_Attr(at.Attr);
  }

  void operator()(LineKind, const TJwwEntLine& r) {
    stroke(r.att);
    d.S_Line(r.x1, r.y1, r.x2, r.y2);
  }
  void operator()(CircleKind, const TJwwEntCircle& r) {
    stroke(r.att);
    d.S_Circle(r.cx, r.cy, r.cr);
  }
  void operator()(ArcKind, const TJwwEntArc& r) {
    stroke(r.att);
    d.S_Arc(r.cx, r.cy, r.cr, r.sa, r.ea, r.he, r.ka);
  }
  void operator()(TextKind, const TJwwEntText& r) {
    layers(r.att);
    text_size(r);
    d.S_Attr(r.att.Attr);
    d.S_Text(r.no, r.x1, r.y1, r.x2, r.y2, r.st);
  }
  void operator()(PntKind, const TJwwEntPnt& r) {
    layers(r.att);
    point_pen(r.att);
    d.S_Attr(r.att.Attr);
    d.S_Ten(r.px, r.py);
  }
  void operator()(MarkKind, const TJwwEntMark& r) {
    layers(r.att);
    point_pen(r.att);
    d.S_Attr(r.att.Attr);
    d.S_Mark(r.px, r.py, r.bai, r.ang, r.cod);
  }
  // Layers and bits from the dimension, pen from its line, size from its text.
  void operator()(DimKind, const TJwwEntDim& r) {
    const TJwwEntLine& l = r.lin;
    const TJwwEntText& t = r.txt;
    layers(r.att);
    pen(l.att);
    text_size(t);
    d.S_Attr(r.att.Attr);
    d.S_Dim(l.x1, l.y1, l.x2, l.y2, t.x1, t.y1, t.x2, t.y2, t.st);
  }
  void operator()(BlkKind, const TJwwEntBlk&) {}  // blocks are never written back
  // Linear and circumference solids carry a width; the others do not.
  void operator()(Sld2Kind, const TJwwEntSld2& r) {
    solid(r.att, r.Color, true);
    d.S_Solid2(r.x1, r.y1, r.x2, r.y2);
  }
  void operator()(Sld3Kind, const TJwwEntSld3& r) {
    solid(r.att, r.Color, false);
    d.S_Solid3(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3);
  }
  void operator()(Sld4Kind, const TJwwEntSld4& r) {
    solid(r.att, r.Color, false);
    d.S_Solid4(r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
  }
  void operator()(SldCKind, const TJwwEntSldC& r) {
    solid(r.att, r.Color, false);
    d.S_SolidC(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
  }
  void operator()(SldEKind, const TJwwEntSldC& r) {
    solid(r.att, r.Color, true);
    d.S_SolidD(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.fl);
  }
  void operator()(SldOKind, const TJwwEntSldD& r) {
    solid(r.att, r.Color, false);
    d.S_SolidO(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
  }
  void operator()(SldGKind, const TJwwEntSldD& r) {
    solid(r.att, r.Color, false);
    d.S_SolidG(r.cx, r.cy, r.cr, r.he, r.ka, r.sa, r.da, r.ri);
  }

  // A line of S_EntAllp: it opens a "pl" group when it starts curve c, and
  // closes it with "#" unless EntNo[pos + 1] is the next line of that curve.
  void curve_line(const TJwwEntLine& r, int pos, int& c) {
    layers(r.att);
    pen(r.att);
    if (r.CrvNo > 0 && r.CrvNo != c) {
      d.S_PLineStart();
      c = r.CrvNo;
    }
    d.S_Attr(r.att.Attr);
    d.S_Line(r.x1, r.y1, r.x2, r.y2);

    // The group goes on when the next entry is the next line of the same curve.
    bool goes_on = false;
    const long long next = static_cast<long long>(pos) + 1;
    if (c > 0 && next >= 0 && static_cast<std::size_t>(next) < records_in(d.EntNo, d.EntN)) {
      const TJwwEntNo& e = d.EntNo[static_cast<std::size_t>(next)];
      if (e.yn == kKindLine) {
        const TJwwEntLine* n = LineKind::at(d, e.no);
        goes_on = n && n->CrvNo == c;
      }
    }
    if (!goes_on) {
      if (c > 0) d.S_PLineEnd();
      c = 0;
    }
  }
};

}  // namespace

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  decltype(t_Mem)().swap(t_Mem);
}

bool TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                       const std::function<bool()>& cancel) {
  if (Zusun) SendMem(u"bz");
  Bulk bulk{*this, a1, a2, a3, a4, a5, a6, a7, a8};
  const int n = static_cast<int>(records_in(EntNo, EntN));
  bool cancelled = false;
  for (int i = 0; i < n; ++i) {
    if (i % kEscEvery == 0 && cancel()) {
      StopJwwGaibu();
      cancelled = true;
      break;
    }
    visit_entity(*this, EntNo[static_cast<std::size_t>(i)], bulk);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  return !cancelled;
}

bool TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                        const std::function<bool()>& cancel) {
  if (Zusun) SendMem(u"bz");
  Bulk bulk{*this, a1, a2, a3, a4, a5, a6, a7, a8};
  const int n = static_cast<int>(records_in(EntNo, EntN));
  bool cancelled = false;

  // First pass: everything but the curve lines, which are only collected.
  std::vector<CurveMember> members;
  int c = 0;
  for (int i = 0; i < n; ++i) {
    if (i % kEscEvery == 0 && cancel()) {
      cancelled = true;
      break;
    }
    const TJwwEntNo e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn == kKindLine) {
      const TJwwEntLine* r = LineKind::at(*this, e.no);
      if (r && r->CrvNo > 0)
        members.push_back({r->CrvNo, i});
      else if (r)
        bulk.curve_line(*r, i, c);
    } else {
      visit_entity(*this, e, bulk);
    }
  }

  // Second pass: curve by ascending number, each curve's lines in EntNo order.
  // The reader numbers curves in file order, so the list is usually sorted.
  if (!cancelled && !members.empty()) {
    const auto by_curve = [](const CurveMember& x, const CurveMember& y) { return x.crv < y.crv; };
    if (!std::is_sorted(members.begin(), members.end(), by_curve))
      std::stable_sort(members.begin(), members.end(), by_curve);
    for (std::size_t g = 0; g < members.size();) {
      // Numbers that no line carries write nothing, so they need no poll.
      if (cancel()) {
        cancelled = true;
        break;
      }
      std::size_t end = g;
      while (end < members.size() && members[end].crv == members[g].crv) ++end;
      c = 0;
      for (std::size_t m = g; m < end; ++m) {
        // pos + 1 names the next member, or lies past the end to close the group.
        const int pos = m + 1 < end ? members[m + 1].pos - 1 : n + 1;
        const int no = EntNo[static_cast<std::size_t>(members[m].pos)].no;
        bulk.curve_line(*LineKind::at(*this, no), pos, c);
      }
      g = end;
    }
  }

  if (cancelled) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
  return !cancelled;
}

}  // namespace tx58
