#include "exchange/jgdata.h"

#include <utility>

#include "exchange/entity_kinds.h"

namespace tx58 {

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  // Every member's start value, the writer's state among them; the arrays'
  // storage goes with the old values (swapped, not assigned: g++ 12 at -O3
  // warns falsely of the temporary's shared font).
  DataState fresh;
  std::swap(static_cast<DataState&>(*this), fresh);
}

void TJGdata::DataFree() {
  auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  release(LGrpStat);
  release(LGrpName);
  release(LayStat);
  release(LayName);
  release(IPoints);
  release(EntNo);
  for_each_kind([&](auto kind) { release(kind.records(*this)); });
  release(t_Mem);
  release(t_PLine);
}

// AddRecord calls this before the record's array grows, so a_no is the coming index: 5 when five
// are held.
void TJGdata::SetEntNo(int a_yn, int a_no) {
  auto& e = grow_block(EntNo, EntN);
  e.yn = a_yn;
  e.no = a_no;
}

void TJGdata::SetEntAttr(TJwwEntAttr& at) const {
  at = TJwwEntAttr{w_IPNo, w_LGrp, w_Lay, w_Col, w_Ltp, w_Wid, w_Attr};
}

// Call it after SetEntAttr, which would otherwise put w_Col back over the size's colour.
void TJGdata::fill_text_size(TJwwEntText& t) const {
  t.cc = w_Mbs;
  t.cn = w_Mjs;
  if (t.cn >= 1 && t.cn <= 10) {
    const TMojisyu& m = Mojisyu[static_cast<std::size_t>(t.cn)];
    t.mw = m.MjsW;
    t.mh = m.MjsH;
    t.md = m.MjsD;
    t.att.Col = m.MjsC;
  } else {
    t.mw = w_MjsW;
    t.mh = w_MjsH;
    t.md = w_MjsD;
    t.att.Col = w_MjsC;
  }
}

void TJGdata::CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2) { a1 = a2; }

}  // namespace tx58
