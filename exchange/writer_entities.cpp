// Entity commands: one host command per entity, degenerate entities left out.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "exchange/detail/entity_rules.h"
#include "text/number.h"

namespace tx58 {

using namespace rules;

namespace {

// Builds one line in reused buffers. Keywords and numbers are ASCII and are
// kept as bytes; only a text (or a keyword beyond ASCII) makes the line UTF-16.
class LineText {
 public:
  // The text is built in room the caller keeps (one TJGdata's, used by one
  // thread at a time).
  template <class Scratch>
  LineText(Scratch& room, std::u16string_view keyword) : bytes_(room.bytes), wide_(room.wide) {
    // The buffers outlive this object, so the previous line's bytes go first. wide_ needs no
    // clearing here: widen() assigns over it before it is used.
    bytes_.clear();
    for (const char16_t c : keyword) {
      if (c >= 0x80) {
        widen();
        // bytes_ holds just the characters before c, so its size is the index of c: after two
        // ASCII characters the rest is taken from index 2, c included.
        wide_ += keyword.substr(bytes_.size());
        return;
      }
      bytes_ += static_cast<char>(c);
    }
  }
  // Values are separated by one space; the first one after no keyword has none.
  LineText& num(double v) {
    if (wide_mode_) {
      if (!wide_.empty()) wide_ += u' ';
      append_float_text(wide_, v);
    } else {
      if (!bytes_.empty()) bytes_ += ' ';
      append_float_text(bytes_, v);
    }
    return *this;
  }
  // Unlike num, this puts the space in unconditionally, so it needs a value or keyword before it.
  // The longest int, -2147483648, takes 11 characters and fits buf.
  LineText& dec(int v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    if (wide_mode_) {
      wide_ += u' ';
      wide_.append(buf, r.ptr);
    } else {
      bytes_ += ' ';
      bytes_.append(buf, r.ptr);
    }
    return *this;
  }
  // A text runs from a double quote to the end of the line, which it must not break.
  LineText& text(std::u16string_view m) {
    if (!wide_mode_) widen();
    wide_ += u" \"";
    std::u16string room;
    wide_ += one_line(m, room);
    return *this;
  }
  // Only the buffer of the current mode holds this line: in byte mode wide_ may still carry the
  // text of an earlier one.
  void send(TJGdata& g) {
    if (wide_mode_) g.send_mem_view(wide_);
    else g.send_mem_ascii(bytes_);
  }

 private:
  // Each byte is ASCII and so becomes one UTF-16 unit of the same value. From here on bytes_ is
  // out of date and must not be sent.
  void widen() {
    wide_.assign(bytes_.begin(), bytes_.end());
    wide_mode_ = true;
  }

  // Two LineText objects on the same room must not be in use together. Each one here is a
  // temporary that ends with its statement.
  std::string& bytes_;
  std::u16string& wide_;
  bool wide_mode_ = false;
};

std::u16string_view text_keyword(int no) {
  return (no >= 0 && no < static_cast<int>(kTextKindKeyword.size())) ? kTextKindKeyword[no]
                                                                     : kTextKindKeyword[0];
}

}  // namespace

void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
  if (!line_written(x1, y1, x2, y2)) return;
  LineText(line_scratch_, u"").num(x1).num(y1).num(x2).num(y2).send(*this);
}

void TJGdata::S_PLineStart() { SendMem(u"pl"); }

void TJGdata::S_PLineEnd() { SendMem(u"#"); }

// The new segment goes in at index t_PLineN: with a count of 3 the array is cut or grown to 4,
// index 3 is filled and the count becomes 4. A negative count starts again at 0.
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
  // The count is public: keep array and count in step whatever it says.
  t_PLine.resize(static_cast<std::size_t>(std::max(t_PLineN, 0)) + 1);
  t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
  t_PLineN = static_cast<int>(t_PLine.size());
}

// S_PLine leaves the collected segments in place, so this must run before an unrelated polyline is
// collected, or the new segments join the old ones.
void TJGdata::S_PLineReset() {
  t_PLine.clear();
  t_PLineN = 0;
}

// A single segment is sent as a plain line without "pl" and "#" around it; no segments send
// nothing.
void TJGdata::S_PLine() {
  const int n = static_cast<int>(records_in(t_PLine, t_PLineN));
  if (n == 0) return;
  if (n == 1) {
    const TJwwPLine& p = t_PLine[0];
    S_Line(p.x1, p.y1, p.x2, p.y2);
    return;
  }
  S_PLineStart();
  for (int i = 0; i < n; ++i) {
    const TJwwPLine& p = t_PLine[static_cast<std::size_t>(i)];
    S_Line(p.x1, p.y1, p.x2, p.y2);
  }
  S_PLineEnd();
}

void TJGdata::S_Ten(double x, double y) {
  LineText(line_scratch_, u"pt").num(x).num(y).send(*this);
}

void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
  LineText(line_scratch_, u"pt")
      .num(x)
      .num(y)
      .num(marker_scale(bai))
      .num(ang)
      .dec(marker_code(cod))
      .send(*this);
}

void TJGdata::S_Circle(double x, double y, double r) {
  if (!circle_written(r)) return;
  LineText(line_scratch_, u"ci").num(x).num(y).num(r).send(*this);
}

void TJGdata::S_Arc(double x, double y, double r, double sa, double ea, double h, double ka) {
  if (!arc_written(r, h)) return;
  LineText(line_scratch_, u"ci").num(x).num(y).num(r).num(sa).num(ea).num(h).num(ka).send(*this);
}

void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, std::u16string_view m) {
  if (!text_written(x2, y2, m)) return;
  // The blank test strips spaces; the line keeps the text as given, but for
  // control characters.
  LineText(line_scratch_, text_keyword(no)).num(x1).num(y1).num(x2).num(y2).text(m).send(*this);
}

void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                    double tx2, double ty2, std::u16string_view m) {
  // Tested before anything is sent, because a dimension takes three commands and a later refusal
  // would leave "msg" without its line and text.
  if (!dim_written(lx1, ly1, lx2, ly2, tx2, ty2)) return;
  // m is only a view, so the computed text needs a string that lives until the "cs" line is built.
  std::u16string length_text;
  if (blank(m)) m = length_text = dim_length_text(lx1, ly1, lx2, ly2);
  SendMem(u"msg");
  LineText(line_scratch_, u"").num(lx1).num(ly1).num(lx2).num(ly2).send(*this);
  LineText(line_scratch_, u"cs").num(tx1).num(ty1).num(tx2).num(ty2).text(m).send(*this);
}

// "sl" serves two, three and four points; the number of values, 4, 6 or 8, tells them apart.
void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
  if (!line_written(x1, y1, x2, y2)) return;
  LineText(line_scratch_, u"sl").num(x1).num(y1).num(x2).num(y2).send(*this);
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
  if (!solid3_written(x1, y1, x2, y2, x3, y3)) return;
  LineText(line_scratch_, u"sl").num(x1).num(y1).num(x2).num(y2).num(x3).num(y3).send(*this);
}

void TJGdata::S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  const std::array<double, 4> x{x1, x2, x3, x4}, y{y1, y2, y3, y4};
  // c.at holds indexes into x and y: with n = 3 and at = {0, 1, 3}, corners 1, 2 and 4 go to
  // S_Solid3, which applies its own test.
  const SolidCorners c = reduce_solid4(x, y);
  if (c.n == 0) return;
  if (c.n == 3) return S_Solid3(x[c.at[0]], y[c.at[0]], x[c.at[1]], y[c.at[1]], x[c.at[2]], y[c.at[2]]);
  LineText(line_scratch_, u"sl").num(x1).num(y1).num(x2).num(y2).num(x3).num(y3).num(x4).num(y4)
      .send(*this);
}

// h and ka come before sa and da here, while S_Arc writes them last.
void TJGdata::S_SolidC(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!solid_circle_written(r, h, cod)) return;
  LineText(line_scratch_, u"sc").num(x).num(y).num(r).num(h).num(ka).num(sa).num(da).dec(cod)
      .send(*this);
}

void TJGdata::S_SolidD(double x, double y, double r, double h, double ka, double sa, double da,
                       int cod) {
  if (!solid_circumference_written(r, h, cod)) return;
  LineText(line_scratch_, u"se").num(x).num(y).num(r).num(h).num(ka).num(sa).num(da).dec(cod)
      .send(*this);
}

void TJGdata::S_SolidO(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!ring_ok(r, h, ri)) return;
  LineText(line_scratch_, u"so").num(x).num(y).num(r).num(h).num(ka).num(sa).num(da).num(ri)
      .send(*this);
}

// Takes the same test and value order as S_SolidO; only the keyword differs.
void TJGdata::S_SolidG(double x, double y, double r, double h, double ka, double sa, double da,
                       double ri) {
  if (!ring_ok(r, h, ri)) return;
  LineText(line_scratch_, u"sg").num(x).num(y).num(r).num(h).num(ka).num(sa).num(da).num(ri)
      .send(*this);
}

}  // namespace tx58
