// Bulk re-emission: every held entity written back as host commands, each
// preceded by the attribute commands it needs.
#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "exchange/jgdata.h"
#include "platform/key_state.h"

namespace tx58 {

namespace {

// The Esc key is polled before every this many entities.
constexpr int kEscEvery = 100;

// The record at index no, or nullptr when no lies outside the count or the
// array (counts and arrays are public and may be out of step).
template <class T>
const T* record(const std::vector<T>& a, int count, int no) {
  if (no < 0 || no >= count || static_cast<std::size_t>(no) >= a.size()) return nullptr;
  return &a[static_cast<std::size_t>(no)];
}

// Entries of EntNo that can be read.
int held_entries(const TJGdata& d) {
  if (d.EntN <= 0) return 0;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(d.EntN), d.EntNo.size()));
}

// Layer group or layer: 0..15 overrides, anything else keeps the entity's own.
int pick_layer(int a, int own) { return (a >= 0 && a <= 15) ? a : own; }
// Pen and text values: only -1 keeps the entity's own.
int pick(int a, int own) { return a == -1 ? own : a; }

struct CurveMember {
  int crv;  // curve number, above 0
  int pos;  // position in EntNo
};

}  // namespace

void TJGdata::StopJwwGaibu() {
  t_MemN = 0;
  decltype(t_Mem)().swap(t_Mem);
}

void TJGdata::S_EntSolidCol(const TJwwEntAttr& att, int color, int a3, int a8) {
  // Colour code 10 is the host's code for an RGB solid colour.
  if (a3 == -1) {
    if (att.Col == 10)
      S_SCol(color);
    else
      S_Col(att.Col, 0);
  } else if (a3 == 10) {
    S_SCol(a8);
  } else {
    S_Col(a3, 0);
  }
}

void TJGdata::S_EntLine(int no, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntLine* r = record(EntLine, EntLineN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_Col(pick(a3, r->att.Col), 0);
  S_Ltp(pick(a4, r->att.Ltp), 0);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Line(r->x1, r->y1, r->x2, r->y2);
}

void TJGdata::S_EntLinep(int no, int pos, int& c, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntLine* r = record(EntLine, EntLineN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_Col(pick(a3, r->att.Col), 0);
  S_Ltp(pick(a4, r->att.Ltp), 0);
  S_Wid(pick(a5, r->att.Wid));
  if (r->CrvNo > 0 && r->CrvNo != c) {
    S_PLineStart();
    c = r->CrvNo;
  }
  S_Attr(r->att.Attr);
  S_Line(r->x1, r->y1, r->x2, r->y2);

  // The group goes on when the next entry is the next line of the same curve.
  bool goes_on = false;
  const long long next = static_cast<long long>(pos) + 1;
  if (c > 0 && next >= 0 && next < held_entries(*this)) {
    const TJwwEntNo& e = EntNo[static_cast<std::size_t>(next)];
    if (e.yn == kKindLine) {
      const TJwwEntLine* n = record(EntLine, EntLineN, e.no);
      goes_on = n && n->CrvNo == c;
    }
  }
  if (!goes_on) {
    if (c > 0) S_PLineEnd();
    c = 0;
  }
}

void TJGdata::S_EntCirc(int no, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntCircle* r = record(EntCirc, EntCircN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_Col(pick(a3, r->att.Col), 0);
  S_Ltp(pick(a4, r->att.Ltp), 0);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Circle(r->cx, r->cy, r->cr);
}

void TJGdata::S_EntArc(int no, int a1, int a2, int a3, int a4, int a5) {
  const TJwwEntArc* r = record(EntArc, EntArcN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_Col(pick(a3, r->att.Col), 0);
  S_Ltp(pick(a4, r->att.Ltp), 0);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Arc(r->cx, r->cy, r->cr, r->sa, r->ea, r->he, r->ka);
}

void TJGdata::S_EntText(int no, int a1, int a2, int a6, int a7) {
  const TJwwEntText* r = record(EntText, EntTextN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  // A text colour override needs the free size form, which carries a colour.
  if (a6 == -1)
    S_Mjs(r->cn, r->mw, r->mh, r->md, r->att.Col, 0);
  else
    S_Mjs(0, r->mw, r->mh, r->md, a6, 0);
  S_Mbs(pick(a7, r->cc));
  S_RecordFont(r->fo);
  S_Attr(r->att.Attr);
  S_Text(r->no, r->x1, r->y1, r->x2, r->y2, r->st);
}

void TJGdata::S_EntPnt(int no, int a1, int a2, int a3, int a5) {
  const TJwwEntPnt* r = record(EntPnt, EntPntN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_PCol(pick(a3, r->att.Col), 0);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Ten(r->px, r->py);
}

void TJGdata::S_EntMark(int no, int a1, int a2, int a3, int a5) {
  const TJwwEntMark* r = record(EntMark, EntMarkN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_PCol(pick(a3, r->att.Col), 0);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Mark(r->px, r->py, r->bai, r->ang, r->cod);
}

void TJGdata::S_EntDim(int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
  const TJwwEntDim* r = record(EntDim, EntDimN, no);
  if (!r) return;
  // Layers and bits from the dimension, pen from its line, size from its text.
  const TJwwEntLine& l = r->lin;
  const TJwwEntText& t = r->txt;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_Col(pick(a3, l.att.Col), 0);
  S_Ltp(pick(a4, l.att.Ltp), 0);
  S_Wid(pick(a5, l.att.Wid));
  if (a6 == -1)
    S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
  else
    S_Mjs(0, t.mw, t.mh, t.md, a6, 0);
  S_Mbs(pick(a7, t.cc));
  S_RecordFont(t.fo);
  S_Attr(r->att.Attr);
  S_Dim(l.x1, l.y1, l.x2, l.y2, t.x1, t.y1, t.x2, t.y2, t.st);
}

void TJGdata::S_EntSld2(int no, int a1, int a2, int a3, int a5, int a8) {
  const TJwwEntSld2* r = record(EntSld2, EntSld2N, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_Solid2(r->x1, r->y1, r->x2, r->y2);
}

void TJGdata::S_EntSld3(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSld3* r = record(EntSld3, EntSld3N, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Attr(r->att.Attr);
  S_Solid3(r->x1, r->y1, r->x2, r->y2, r->x3, r->y3);
}

void TJGdata::S_EntSld4(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSld4* r = record(EntSld4, EntSld4N, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Attr(r->att.Attr);
  S_Solid4(r->x1, r->y1, r->x2, r->y2, r->x3, r->y3, r->x4, r->y4);
}

void TJGdata::S_EntSldC(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldC* r = record(EntSldC, EntSldCN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Attr(r->att.Attr);
  S_SolidC(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->fl);
}

void TJGdata::S_EntSldE(int no, int a1, int a2, int a3, int a5, int a8) {
  const TJwwEntSldC* r = record(EntSldE, EntSldEN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Wid(pick(a5, r->att.Wid));
  S_Attr(r->att.Attr);
  S_SolidD(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->fl);
}

void TJGdata::S_EntSldO(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldD* r = record(EntSldO, EntSldON, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Attr(r->att.Attr);
  S_SolidO(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->ri);
}

void TJGdata::S_EntSldG(int no, int a1, int a2, int a3, int a8) {
  const TJwwEntSldD* r = record(EntSldG, EntSldGN, no);
  if (!r) return;
  S_LGrp(pick_layer(a1, r->att.LGrp));
  S_Lay(pick_layer(a2, r->att.Lay));
  S_EntSolidCol(r->att, r->Color, a3, a8);
  S_Attr(r->att.Attr);
  S_SolidG(r->cx, r->cy, r->cr, r->he, r->ka, r->sa, r->da, r->ri);
}

void TJGdata::S_EntKind(int yn, int no, int a1, int a2, int a3, int a4, int a5, int a6, int a7,
                        int a8) {
  switch (yn) {
    case kKindLine: return S_EntLine(no, a1, a2, a3, a4, a5);
    case kKindCircle: return S_EntCirc(no, a1, a2, a3, a4, a5);
    case kKindArc: return S_EntArc(no, a1, a2, a3, a4, a5);
    case kKindText: return S_EntText(no, a1, a2, a6, a7);
    case kKindPnt: return S_EntPnt(no, a1, a2, a3, a5);
    case kKindMark: return S_EntMark(no, a1, a2, a3, a5);
    case kKindDim: return S_EntDim(no, a1, a2, a3, a4, a5, a6, a7);
    case kKindSld2: return S_EntSld2(no, a1, a2, a3, a5, a8);
    case kKindSld3: return S_EntSld3(no, a1, a2, a3, a8);
    case kKindSld4: return S_EntSld4(no, a1, a2, a3, a8);
    case kKindSldC: return S_EntSldC(no, a1, a2, a3, a8);
    case kKindSldE: return S_EntSldE(no, a1, a2, a3, a5, a8);
    case kKindSldO: return S_EntSldO(no, a1, a2, a3, a8);
    case kKindSldG: return S_EntSldG(no, a1, a2, a3, a8);
    default: return;  // blocks are never written back; unknown kinds neither
  }
}

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  if (Zusun) SendMem(u"bz");
  const int n = held_entries(*this);
  for (int i = 0; i < n; ++i) {
    if (i % kEscEvery == 0 && EscPressed()) {
      StopJwwGaibu();
      break;
    }
    const TJwwEntNo e = EntNo[static_cast<std::size_t>(i)];
    S_EntKind(e.yn, e.no, a1, a2, a3, a4, a5, a6, a7, a8);
  }
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  if (Zusun) SendMem(u"bz");
  const int n = held_entries(*this);
  bool cancelled = false;

  // First pass: everything but the curve lines, which are only collected.
  std::vector<CurveMember> members;
  int c = 0;
  for (int i = 0; i < n; ++i) {
    if (i % kEscEvery == 0 && EscPressed()) {
      cancelled = true;
      break;
    }
    const TJwwEntNo e = EntNo[static_cast<std::size_t>(i)];
    if (e.yn == kKindLine) {
      const TJwwEntLine* r = record(EntLine, EntLineN, e.no);
      if (r && r->CrvNo > 0)
        members.push_back({r->CrvNo, i});
      else
        S_EntLinep(e.no, i, c, a1, a2, a3, a4, a5);
    } else {
      S_EntKind(e.yn, e.no, a1, a2, a3, a4, a5, a6, a7, a8);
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
      if (EscPressed()) {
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
        S_EntLinep(no, pos, c, a1, a2, a3, a4, a5);
      }
      g = end;
    }
  }

  if (cancelled) StopJwwGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

}  // namespace tx58
