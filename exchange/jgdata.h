// TJGdata: everything that passes between the host and this system in one run.
// Declared once; each member lives in its concern's file (reader.cpp, ...).
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/key_state.h"
#include "command_lines.h"
#include "counts.h"
#include "records.h"

namespace tx58 {

// An array with every element v.
template <std::size_t N, class T>
constexpr std::array<T, N> filled(const T& v) {
  std::array<T, N> a{};
  a.fill(v);
  return a;
}

// One entry of the host's text sizes.
struct TMojisyu {
  double MjsW = 0, MjsH = 0, MjsD = 0;
  int MjsC = 0;
  friend bool operator==(const TMojisyu&, const TMojisyu&) = default;
};

// What a failed save does with the old file at its path: remove it (the host
// must not read its own selection back as our answer) or keep it untouched.
enum class FailedSave { Remove, Keep };

// The Escape key held down; the bulk writers' cancel test unless given one.
[[deprecated("use EscPressed")]] inline bool EscapeHeld() { return EscPressed(); }

// What the writer remembers: the attributes it last wrote and which of them
// it must write next whatever they hold (every force flag set). The members'
// initialisers are the start values; S_Init assigns a fresh WriterState.
struct WriterState {
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true,
       w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  int w_LGrp = 0;
  int w_Lay = 0;
  int w_Col = 1;
  int w_Ltp = 1;
  int w_Wid = 0;
  int w_Mjs = 1;
  double w_MjsW = 2.0, w_MjsH = 2.0, w_MjsD = 0.0;
  int w_MjsC = 1;
  int w_Mbs = 0;
  SharedText w_Font = u"<ＭＳ ゴシック>";  // shared by the texts that take it over
  int w_PtCol = 1;
  int w_SlCol = 0;
  friend bool operator==(const WriterState&, const WriterState&) = default;
};

// Everything of TJGdata that DataInit starts afresh (the colour table RGB
// aside): the writer's state, the rest of the running attribute state, the
// header's values, the layer tables, every record and the command buffer.
// The members' initialisers are the start values; DataInit assigns a fresh
// DataState, so a member added here is reset with the others.
struct DataState : WriterState {
  // ---- the rest of the running attribute state, shared by reader and writer
  int w_IPNo = 0;
  int w_Attr = 0;
  int w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;

  // ---- public fields
  bool MojiCode = false;  // input began with a UTF-8 mark: answer in UTF-8
  double Jikukaku = 0.0;
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale = filled<16>(1.0);
  double ZumenXsize = 1189.0, ZumenYsize = 841.0;
  std::array<TMojisyu, 11> Mojisyu = filled<11>(TMojisyu{3.0, 3.0, 0.0, 2});  // indices 1..10
  bool Zusun = false;
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
  int CurLGrp = 0, CurLay = 0;
  int CurCol = 1, CurLtp = 1, CurWid = 0;
  int CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  int CurMjsC = 1;
  SharedText CurFont;
  std::vector<TJwwIndPoint> IPoints = std::vector<TJwwIndPoint>(100);  // by number 1..99
  int IPointN = 0;
  bool WidF = false;
  std::vector<int> LGrpStat = std::vector<int>(16);
  std::vector<std::u16string> LGrpName = std::vector<std::u16string>(16);
  std::vector<int> LayStat = std::vector<int>(256);  // group * 16 + layer
  std::vector<std::u16string> LayName = std::vector<std::u16string>(256);

  int EntN = 0;
  std::vector<TJwwEntNo> EntNo;
  int EntLineN = 0;
  std::vector<TJwwEntLine> EntLine;
  // Pending dimension line.
  TJwwEntLine EntSunLine = {TJwwEntAttr{0, 0, 0, 1, 1, 0, 0}, 0, 0, 0, 1.0, 0};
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
  CommandLines t_Mem;  // output command lines
  int t_PLineN = 0;
  std::vector<TJwwPLine> t_PLine;  // polyline segments

  int aCol = 0, aSCol = 0;  // display colours of the appends
};

// The state above, public as the host's own names, and what works on it.
class TJGdata : public DataState {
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
  // Gives a text the current "cc" code, size number, size and size colour.
  void fill_text_size(TJwwEntText& t) const;

  // ---- reader (reader.cpp)
  // Reads fn and applies every line; false when the file is missing or unreadable.
  bool OpenTempFile(const std::u16string& fn);
  // The same with threads 1 the plain read on the caller's thread; else a
  // large file is cut into pieces split and parsed on up to that many threads
  // (0: every core), the records stored as the plain read stores them.
  bool OpenTempFile(const std::u16string& fn, unsigned threads);
  // Applies every line of decoded text as OpenTempFile does (tests, tools).
  void read_temp_text(std::u16string_view text);
  // Receives a streamed read's records a batch at a time, in file order: the
  // batch's records are in the arrays and EntNo as OpenTempFile leaves them,
  // and are dropped once Take returns. Take may run on a thread of the read's
  // own, one batch at a time; the read returns after the last Take.
  struct RecordSink {
    virtual void Take(const TJGdata& batch) = 0;

   protected:
    ~RecordSink() = default;
  };
  // OpenTempFile that keeps no record: every record goes to sink, and only the
  // rest (header, tables, running state) stays. False as OpenTempFile.
  // threads 1: the plain read on the caller's thread; else a large file is
  // cut into pieces parsed on up to that many threads (0: every core).
  bool OpenTempFile(const std::u16string& fn, RecordSink& sink, unsigned threads = 0);
  struct LineFields;  // one line split into fields, storage reused from line to line

  // ---- command buffer and output file (writer_buffer.cpp)
  // Forgets what was written: remembered attributes to their start values and
  // every force flag set. The buffer itself stays.
  void S_Init();
  // Appends s as the next output line, unchanged. The two below do the same
  // and are what the writers use: the first copies from text held elsewhere
  // (no string of its own), the second keeps a line of ASCII bytes (each byte
  // below 0x80) as bytes.
  void SendMem(std::u16string s);
  void send_mem_view(std::u16string_view s);
  void send_mem_ascii(std::string_view s);
  // Appends "h#" followed by s.
  void S_Comment(std::u16string_view s);
  // Appends "hn" with the four area values.
  void S_Area();
  // Writes the buffer ("hq" when empty) over fn; false when that failed, and
  // then no temporary file is left and any old file at fn is removed if it
  // can be, so that the host never reads its own selection back as commands.
  bool SaveTempFile(const std::u16string& fn);
  // The same while the lines are still being made: whenever the buffer runs
  // dry, more() appends lines and answers whether any may still follow. All
  // of them end up in the buffer whether or not the file could be written;
  // an exception from more() is passed on and leaves any old file at fn alone.
  // With FailedSave::Keep a failed save leaves the old file as it was.
  bool SaveTempFile(const std::u16string& fn, const std::function<bool()>& more,
                    FailedSave failed = FailedSave::Remove);
  // The same, then after the buffer's last line the bytes tail(out) appends
  // (whole ASCII lines, each ended by CR LF: alike in either encoding) until
  // it answers false. Those lines never enter the buffer.
  bool SaveTempFile(const std::u16string& fn, const std::function<bool()>& more,
                    FailedSave failed, const std::function<bool(std::string&)>& tail);

  // ---- attribute commands (writer_attributes.cpp)
  // Each writes its line only when the value differs from the last one
  // written or its force flag is set. mode 1 takes dialog list numbers.
  void S_LGrp(int lgrp);
  void S_Lay(int lay);
  void S_Col(int col, int mode);
  void S_Ltp(int ltp, int mode);
  // Writes nothing unless the input carried a width line.
  void S_Wid(int wid);
  // Text size: 1..10 a host size, 0 the free size mw, mh, md with colour col.
  void S_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  void S_Mbs(int mbs);
  void S_Font(std::u16string_view fnt);
  // S_Font for a record's font. The same shared font as the last call, with
  // CurFont and w_Font the very values that call left, needs no line and no
  // look at its characters: texts that share one long name cost nothing each.
  void write_record_font(const SharedText& fnt);
  void S_PCol(int col, int mode);
  // Solid colour as a packed RGB value under colour code 10.
  void S_SCol(int col);
  void S_SColRGB(int r, int g, int b);
  // Attribute bits of the next entity ("z1".."z5"); written every time.
  void S_Attr(int att);
  void S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5);
  void S_Attr(int z1, int z2, int z3, int z4, int z5);

  // ---- entity commands (writer_entities.cpp)
  // Each appends its line(s), or nothing for a degenerate entity.
  void S_Line(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  // Collects one polyline segment; S_PLine writes the collection.
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_PLineReset();
  void S_PLine();
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, int cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  // (x2, y2) is the text's direction vector, not a second point.
  void S_Text(int no, double x1, double y1, double x2, double y2, std::u16string_view m);
  // A blank m gives the line's length as text.
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
             double tx2, double ty2, std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  // A quadrilateral with two coinciding corners becomes a triangle or nothing.
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, int cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                double ri);

  // ---- in-memory appends (appends.cpp)
  // Setters of the current attribute that later appends copy; no line is
  // written and no force flag touched. Out-of-range values take fallbacks.
  void A_LGrp(int lgrp);
  void A_Lay(int lay);
  void A_Col(int col, int mode);
  void A_Ltp(int ltp, int mode);
  void A_Wid(int wid);
  void A_Mjs(int mjs, double mw, double mh, double md, int col, int mode);
  void A_Mbs(int mbs);
  void A_Font(std::u16string fnt);
  void A_PCol(int col, int mode);
  void A_SCol(int col);
  void A_SColRGB(int r, int g, int b);
  void A_Attr(int att);
  // Packed RGB display colour of a host colour code; 0 for a code not in the table.
  static int GetColorDisp(int col);

  // Appends: each adds one record with the current attribute and an EntNo
  // entry, or nothing for a degenerate entity. The overload with a
  // TJwwEntAttr in front gives the new record that attribute instead.
  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Ten(TJwwEntAttr at, double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, int acod);
  void A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Circle(TJwwEntAttr at, double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah,
             double aka);
  // (ax2, ay2) is the direction vector; am is stored unstripped.
  void A_Text(int ano, double ax1, double ay1, double ax2, double ay2, std::u16string am);
  void A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2,
              std::u16string am);
  // A blank m stores the line's length as text.
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string m);
  void A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1,
             double ty1, double tx2, double ty2, std::u16string m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3);
  // A quadrilateral with two coinciding corners becomes a triangle or nothing.
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                double ax4, double ay4);
  void A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3,
                double ay3, double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  void A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                int acod);
  void A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, int acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                double asa, double ada, double ari);

  // ---- bulk re-emission (bulk.cpp)
  // Write every held entity (blocks aside) in EntNo order with the attribute
  // commands it needs, then restore CurLGrp and CurLay. a1, a2 in 0..15 and
  // a3..a7 other than -1 override every entity's own value; a3 = 10 gives
  // solids the RGB colour a8. Esc held down empties the whole buffer.
  void S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    S_EntAll(a1, a2, a3, a4, a5, a6, a7, a8, EscPressed);
  }
  // As S_EntAll, but lines of a curve are written last, one "pl" ... "#"
  // group per curve number.
  void S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    S_EntAllp(a1, a2, a3, a4, a5, a6, a7, a8, EscPressed);
  }
  // The same two with the cancel test given by the caller instead of the Esc
  // key: cancel() is asked before entity 0, 100, 200, ... (and before each
  // curve of S_EntAllp's second pass); when it answers true the whole buffer
  // is emptied and only the restore lines of CurLGrp and CurLay follow.
  // Return false when cancelled, true when every entity was written.
  bool S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                const std::function<bool()>& cancel);
  bool S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                 const std::function<bool()>& cancel);
  // Discards every line collected in the command buffer.
  void StopJwwGaibu();


 private:
  // ---- writer internals (writer_buffer.cpp)
  // Counts the next output line by the block rule; returns its index.
  std::size_t next_mem_line();
  // Room an entity command's text is built in, kept so that each command
  // does not allocate. One per object, not per thread: a thread_local with a
  // destructor crashes the MinGW build when its thread ends.
  struct LineScratch {
    std::string bytes;
    std::u16string wide;
  } line_scratch_;

 private:
  // ---- reader internals (reader.cpp)
  // Splits one line into fields and applies the first line rule that takes it.
  void read_temp_line(std::u16string_view line, LineFields& fields);
  // Applies the first line rule that takes a line of at least one field.
  void apply_fields(const LineFields& fields);
  // OpenTempFile, handing the records to sink when there is one.
  bool read_temp_file(const std::u16string& fn, RecordSink* sink);
  // Both OpenTempFile with threads: the plain read or the pieces, as the
  // cores and the file's size make worth it.
  bool read_temp_with(const std::u16string& fn, RecordSink* sink, unsigned threads);
  // The same with pieces parsed on workers threads (reader_pieces.cpp).
  bool read_temp_pieces(const std::u16string& fn, RecordSink* sink, unsigned workers);
  // Room in every record array for the whole file, lines so far coming at
  // rate units of the file for each unit read.
  void reserve_records(double rate);
  // Counts one more line of units characters read of a file of total units
  // (done: the units so far) and, now and then, gives the record arrays room
  // for the whole file at the rate so far.
  void forecast_room(double total, double& done, std::size_t lines, std::size_t units);
 private:
  // ---- writer internals (writer_attributes.cpp)
  // Dialog list numbering to host codes: 0 and below the host's current value.
  int ConvCol(int col) const;
  int ConvLtp(int ltp) const;
  SharedText font_given_, cur_font_given_, font_written_;  // what the last call saw and left

 public:
  std::array<int, 357> RGB{};  // indices 1..356; DataInit leaves it alone

  // ---- 1.1.0 spellings (deprecated; kept for one release)
 public:
  template <class... A>
  [[deprecated("use read_temp_text")]] decltype(auto) ReadTempText(A&&... a) {
    return read_temp_text(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use write_record_font")]] decltype(auto) S_RecordFont(A&&... a) {
    return write_record_font(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use send_mem_view")]] decltype(auto) send_line(A&&... a) {
    return send_mem_view(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use send_mem_ascii")]] decltype(auto) send_ascii(A&&... a) {
    return send_mem_ascii(static_cast<A&&>(a)...);
  }
  // ---- end of the 1.1.0 spellings
};

}  // namespace tx58
