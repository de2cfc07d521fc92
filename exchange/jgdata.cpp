/*
 * Puts the shared data object into its starting state, frees its storage and stamps new records
 * with the running attribute. Construction runs the full reset, which can be repeated on a used
 * object; destruction only releases. A new entity is first entered in the order list, then the w_
 * values are copied into its record.
 */
#include "exchange/jgdata.h"

#include "exchange/entity_kinds.h"

namespace tx58 {

TJGdata::TJGdata() { DataInit(); }

TJGdata::~TJGdata() { DataFree(); }

void TJGdata::DataInit() {
  S_Init();  // flags and the pen, as the writer starts them
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  for (auto& m : Mojisyu) m = TMojisyu{3.0, 3.0, 0.0, 2};
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  IPoints.assign(100, TJwwIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());

  // Swapping with an empty temporary gives a vector's capacity back, which clear() would keep; the
  // count must drop with it.
  auto release = [](auto& v, int& n) {
    std::decay_t<decltype(v)>().swap(v);
    n = 0;
  };
  release(EntNo, EntN);
  ForEachKind([&](auto kind) { release(kind.records(*this), kind.count(*this)); });
  EntSunLine = TJwwEntLine{};
  EntSunLine.att = TJwwEntAttr{0, 0, 0, 1, 1, 0, 0};
  EntSunLine.x2 = 1.0;
  release(t_Mem, t_MemN);
  release(t_PLine, t_PLineN);
  aCol = aSCol = 0;
}

// The counts keep their values here, so DataInit must run before the object is used again.
void TJGdata::DataFree() {
  auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
  release(LGrpStat);
  release(LGrpName);
  release(LayStat);
  release(LayName);
  release(IPoints);
  release(EntNo);
  ForEachKind([&](auto kind) { release(kind.records(*this)); });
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
