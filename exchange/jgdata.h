// TJGdata: everything that passes between the host and this system in one run.
// Declared once; each member lives in its concern's file (reader.cpp, ...).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/records.h"

namespace tx58 {

// One entry of the host's text sizes.
struct TMojisyu {
  double MjsW = 0, MjsH = 0, MjsD = 0;
  int MjsC = 0;
  friend bool operator==(const TMojisyu&, const TMojisyu&) = default;
};

// Grows an entity array by the block rule: count first; at 1, 1001, 2001, ...
// the length becomes count + 999 with zeroed slots. Returns the new element.
template <class T>
T& grow_block(std::vector<T>& a, int& count) {
  ++count;
  if (count % 1000 == 1) a.resize(static_cast<std::size_t>(count) + 999);
  return a[static_cast<std::size_t>(count) - 1];
}

class TJGdata {
 public:
  TJGdata();   // Create: zeroed storage, then DataInit
  ~TJGdata();  // Destroy: DataFree
  TJGdata(const TJGdata&) = delete;
  TJGdata& operator=(const TJGdata&) = delete;

  // ---- life cycle and the entity helpers every producer uses
  void DataInit();
  void DataFree();
  void SetEntNo(int a_yn, int a_no);
  void SetEntAttr(TJwwEntAttr& at) const;
  static void CopyEntAttr(TJwwEntAttr& a1, const TJwwEntAttr& a2);

  // ---- reader (reader.cpp)
  // Reads fn and applies every line; false when the file is missing or unreadable.
  bool OpenTempFile(const std::u16string& fn);

  // ---- command buffer and output file (writer_buffer.cpp)

  // ---- attribute commands (writer_attributes.cpp)

  // ---- entity commands (writer_entities.cpp)

  // ---- in-memory appends (appends.cpp)

  // ---- bulk re-emission (bulk.cpp)

  // ---- the running attribute state, shared by reader and writer.
  // Public so that tests and tools can look at it; only this class writes it.
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
       w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int w_IPNo = 0;
  int w_LGrp = 0;
  int w_Lay = 0;
  int w_Col = 1;
  int w_Ltp = 1;
  int w_Wid = 0;
  int w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int w_MjsC = 1;
  int w_Mbs = 0;
  std::u16string w_Font;
  int w_Attr = 0;
  int w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  int w_PtCol = 1;
  int w_SlCol = 0;

  // ---- public fields
  bool MojiCode = false;  // input began with a UTF-8 mark: answer in UTF-8
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  std::array<TMojisyu, 11> Mojisyu{};  // indices 1..10
  std::array<int, 357> RGB{};          // indices 1..356; DataInit leaves it alone
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
  int CurLGrp = 0, CurLay = 0;
  int CurCol = 1, CurLtp = 1, CurWid = 0;
  int CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int CurMjsC = 1;
  std::u16string CurFont;
  std::vector<TJwwIndPoint> IPoints;  // length 100, by number 1..99
  int IPointN = 0;
  bool WidF = false;
  std::vector<int> LGrpStat;             // 16
  std::vector<std::u16string> LGrpName;  // 16
  std::vector<int> LayStat;              // 256, group * 16 + layer
  std::vector<std::u16string> LayName;   // 256

  int EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  TJwwEntLine EntSunLine;  // pending dimension line
  int EntCircN = 0;
  std::vector<TJwwEntCircle> EntCirc;
  int EntArcN = 0;
  std::vector<TJwwEntArc> EntArc;
  int EntTextN = 0;
  std::vector<TJwwEntText> EntText;
  int EntPntN = 0;
  std::vector<TJwwEntPnt> EntPnt;
  int EntMarkN = 0;
  std::vector<TJwwEntMark> EntMark;
  int EntDimN = 0;
  std::vector<TJwwEntDim> EntDim;
  int EntBlkN = 0;
  std::vector<TJwwEntBlk> EntBlk;
  int EntSld2N = 0;
  std::vector<TJwwEntSld2> EntSld2;
  int EntSld3N = 0;
  std::vector<TJwwEntSld3> EntSld3;
  int EntSld4N = 0;
  std::vector<TJwwEntSld4> EntSld4;
  int EntSldCN = 0;
  std::vector<TJwwEntSldC> EntSldC;
  int EntSldEN = 0;
  std::vector<TJwwEntSldC> EntSldE;
  int EntSldON = 0;
  std::vector<TJwwEntSldD> EntSldO;
  int EntSldGN = 0;
  std::vector<TJwwEntSldD> EntSldG;

  int t_MemN = 0;
  std::vector<std::u16string> t_Mem;  // output command lines
  int t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;  // polyline segments

  int aCol = 0, aSCol = 0;  // display colours of the appends

 private:
  // ---- reader internals (reader.cpp)
};

}  // namespace tx58
