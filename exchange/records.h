// Entity records exchanged with the host, stored by value in TJGdata's arrays.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tx58 {

// A text held once however many records carry it, as the font name that every
// text takes over: copies share the characters, and giving one a new value
// leaves the others as they were. Reads as a std::u16string (str(), or by
// conversion).
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::u16string_view s) { *this = s; }
  SharedText(const char16_t* s) { *this = s; }  // not explicit: records are written with literals
  SharedText& operator=(std::u16string_view s) { return *this = std::u16string(s); }
  SharedText& operator=(const char16_t* s) { return *this = std::u16string_view(s); }
  SharedText& operator=(std::u16string&& s) {
    text_ = s.empty() ? nullptr : std::make_shared<const std::u16string>(std::move(s));
    return *this;
  }

  const std::u16string& str() const { return text_ ? *text_ : kEmpty; }
  operator const std::u16string&() const { return str(); }
  operator std::u16string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  void clear() { text_ = nullptr; }
  std::size_t size() const { return str().size(); }
  // True when both are copies of one value: equal without a look at the text.
  bool shares(const SharedText& o) const { return text_ == o.text_; }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.shares(b) || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, std::u16string_view b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char16_t* b) { return a.str() == b; }

 private:
  static inline const std::u16string kEmpty;
  std::shared_ptr<const std::u16string> text_;
};

struct TJwwEntAttr {
  int IPNo = 0;  // indicated point linked by "hhp", 0 for none
  int LGrp = 0;
  int Lay = 0;
  int Col = 0;
  int Ltp = 0;
  int Wid = 0;
  int Attr = 0;  // bits 1, 2, 4, 8, 16 from "z1" .. "z5"
  friend bool operator==(const TJwwEntAttr&, const TJwwEntAttr&) = default;
};

struct TJwwEntLine {
  TJwwEntAttr att;
  int CrvNo = 0;  // curve group from 1, 0 outside any group
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const TJwwEntLine&, const TJwwEntLine&) = default;
};

struct TJwwEntCircle {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0;
  friend bool operator==(const TJwwEntCircle&, const TJwwEntCircle&) = default;
};

struct TJwwEntArc {
  TJwwEntAttr att;
  double cx = 0, cy = 0, cr = 0;
  double sa = 0, ea = 0;  // parameter angles, degrees
  double he = 0;          // flatness: other semi-axis / cr
  double ka = 0;          // tilt, degrees
  friend bool operator==(const TJwwEntArc&, const TJwwEntArc&) = default;
};

struct TJwwEntText {
  TJwwEntAttr att;
  int no = 0;  // text kind code 0..9
  int cc = 0;  // last "cc" code 0..8
  int cn = 0;  // text size number, 0 free
  double mw = 0, mh = 0, md = 0;
  double x1 = 0, y1 = 0;
  double x2 = 0, y2 = 0;  // direction vector from (x1, y1)
  SharedText fo;          // font name
  std::u16string st;      // the string
  friend bool operator==(const TJwwEntText&, const TJwwEntText&) = default;
};

struct TJwwEntPnt {
  TJwwEntAttr att;
  double px = 0, py = 0;
  friend bool operator==(const TJwwEntPnt&, const TJwwEntPnt&) = default;
};

struct TJwwEntMark {
  TJwwEntAttr att;
  double px = 0, py = 0;
  double bai = 0;  // size factor
  double ang = 0;  // rotation angle
  int cod = 0;     // marker kind code
  friend bool operator==(const TJwwEntMark&, const TJwwEntMark&) = default;
};

struct TJwwEntDim {
  TJwwEntAttr att;
  TJwwEntLine lin;
  TJwwEntText txt;
  friend bool operator==(const TJwwEntDim&, const TJwwEntDim&) = default;
};

struct TJwwEntBlk {
  TJwwEntAttr att;
  double px = 0, py = 0;
  std::u16string nam;
  friend bool operator==(const TJwwEntBlk&, const TJwwEntBlk&) = default;
};

struct TJwwEntSld2 {
  TJwwEntAttr att;
  int Color = 0;  // packed RGB: r + g*256 + b*65536
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const TJwwEntSld2&, const TJwwEntSld2&) = default;
};

struct TJwwEntSld3 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  friend bool operator==(const TJwwEntSld3&, const TJwwEntSld3&) = default;
};

struct TJwwEntSld4 {
  TJwwEntAttr att;
  int Color = 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  friend bool operator==(const TJwwEntSld4&, const TJwwEntSld4&) = default;
};

// Circle and circumference solids; angles in radians.
struct TJwwEntSldC {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  int fl = 0;  // shape code
  friend bool operator==(const TJwwEntSldC&, const TJwwEntSldC&) = default;
};

// Ring solids; angles in radians.
struct TJwwEntSldD {
  TJwwEntAttr att;
  int Color = 0;
  double cx = 0, cy = 0, cr = 0, he = 0, ka = 0, sa = 0, da = 0;
  double ri = 0;  // inner edge radius
  friend bool operator==(const TJwwEntSldD&, const TJwwEntSldD&) = default;
};

struct TJwwPLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  friend bool operator==(const TJwwPLine&, const TJwwPLine&) = default;
};

struct TJwwIndPoint {
  bool flg = false;
  double x = 0, y = 0;
  int sta = 0;  // "hp" suffix: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch"
  friend bool operator==(const TJwwIndPoint&, const TJwwIndPoint&) = default;
};

struct TJwwEntNo {
  int yn = 0;  // entity kind code
  int no = 0;  // index in that kind's array
  friend bool operator==(const TJwwEntNo&, const TJwwEntNo&) = default;
};

// Entity kind codes, the yn of EntNo.
enum EntKind : int {
  kKindLine = 1,
  kKindCircle = 2,
  kKindArc = 3,
  kKindText = 4,
  kKindPnt = 5,
  kKindMark = 6,
  kKindDim = 7,
  kKindBlk = 8,
  kKindSld2 = 9,
  kKindSld3 = 10,
  kKindSld4 = 11,
  kKindSldC = 12,
  kKindSldE = 13,
  kKindSldO = 14,
  kKindSldG = 15,
};

// The one tolerance of coordinates and lengths, held in long double (a double
// of exactly 1e-10 lies just above it): what lies closer is one point, what is
// shorter is no entity.
inline constexpr long double kTolerance = 1e-10L;

// Text kind code (index) to keyword; shared by reader and writer.
inline constexpr std::array<std::u16string_view, 10> kTextKindKeyword = {
    u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};

}  // namespace tx58
