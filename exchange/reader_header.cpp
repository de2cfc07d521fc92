// Line rules for the header, layers, pens, text settings and the attribute
// that the next entity takes over.
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "exchange/detail/reader_rules.h"

namespace tx58::reader {

namespace {

constexpr std::u16string_view kNone;

// Field 0 without its first `skip` characters.
std::u16string_view after(const Fields& f, std::size_t skip) {
  const std::u16string_view key = f[0];
  return skip < key.size() ? key.substr(skip) : kNone;
}

// The one hexadecimal digit at position 2 of field 0, read as "$" and that
// character; absent or invalid gives 0.
int digit_after_key(const Fields& f) {
  const std::u16string_view key = f[0];
  if (key.size() < 3) return 0;
  const char16_t text[2] = {u'$', key[2]};
  return TextToInt({text, 2});
}

// The text after a three-letter keyword, then every further field after one space.
std::u16string joined_name(const Fields& f) {
  std::u16string s(after(f, 3));
  for (int k = 1; k < f.n; ++k) {
    s += u' ';
    s += f[k];
  }
  return s;
}

// Layer index of the selected group; -1 if the state was set out of range from
// outside the reader.
int layer_slot(const TJGdata& d, int lay) {
  if (d.w_LGrp < 0 || d.w_LGrp > 15 || lay < 0 || lay > 15) return -1;
  return d.w_LGrp * 16 + lay;
}

// Stores v at index k if the table has that entry: the tables are public, and
// DataFree leaves them empty.
template <class T, class V>
void put(std::vector<T>& table, int k, V&& v) {
  if (k >= 0 && static_cast<std::size_t>(k) < table.size())
    table[static_cast<std::size_t>(k)] = std::forward<V>(v);
}

void bump(int& count) {
  if (count < INT_MAX) ++count;
}

}  // namespace

void file_name(const Fields& f, TJGdata& d) { d.ZumenFile = after(f, 5); }

void axis_angle(const Fields& f, TJGdata& d) { d.Jikukaku = f.F(1); }

void group_scales(const Fields& f, TJGdata& d) {
  for (int k = 0; k < 16; ++k) d.LGrpScale[static_cast<std::size_t>(k)] = f.F(k + 1);
}

void sheet_size(const Fields& f, TJGdata& d) {
  d.ZumenXsize = f.F(1);
  d.ZumenYsize = f.F(2);
}

void size_widths(const Fields& f, TJGdata& d) {
  for (int k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].MjsW = f.F(k);
}

void size_heights(const Fields& f, TJGdata& d) {
  for (int k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].MjsH = f.F(k);
}

void size_spacings(const Fields& f, TJGdata& d) {
  for (int k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].MjsD = f.F(k);
}

void size_colours(const Fields& f, TJGdata& d) {
  for (int k = 1; k <= 10; ++k) d.Mojisyu[static_cast<std::size_t>(k)].MjsC = f.I(k);
}

void sheet_units(const Fields&, TJGdata& d) { d.Zusun = true; }

void area(const Fields& f, TJGdata& d) {
  d.AreaX1 = f.F(1);
  d.AreaY1 = f.F(2);
  d.AreaX2 = f.F(3);
  d.AreaY2 = f.F(4);
}

void colour_numbers(const Fields& f, TJGdata& d) {
  // Values past the last slot have nowhere to go and are dropped.
  const int last = std::min(f.n - 1, static_cast<int>(d.RGB.size()) - 1);
  for (int k = 1; k <= last; ++k) d.RGB[static_cast<std::size_t>(k)] = f.I(k);
}

void group_name(const Fields& f, TJGdata& d) {
  if (d.w_LGrp < 0 || d.w_LGrp > 15) return;
  put(d.LGrpName, d.w_LGrp, joined_name(f));
}

void layer_name(const Fields& f, TJGdata& d) {
  put(d.LayName, layer_slot(d, d.w_Lay), joined_name(f));
}

namespace {

// The first value of its kind in the file is also the host's current one;
// the force flag, not yet cleared by the writer, marks it. Ends a curve group.
void take(TJGdata& d, bool& first, int& current, int& running, int v) {
  if (first) {
    current = v;
    first = false;
  }
  running = v;
  d.w_CrvFl = false;
}

}  // namespace

void layer_group(const Fields& f, TJGdata& d) {
  const int g = digit_after_key(f);
  take(d, d.w_FlgLGrp, d.CurLGrp, d.w_LGrp, g);
  if (f.n >= 2) put(d.LGrpStat, g, f.I(1));
}

void layer(const Fields& f, TJGdata& d) {
  const int g = digit_after_key(f);
  take(d, d.w_FlgLay, d.CurLay, d.w_Lay, g);
  if (f.n >= 2) put(d.LayStat, layer_slot(d, g), f.I(1));
}

void line_colour(const Fields& f, TJGdata& d) {
  const int v = TextToInt(after(f, 2));
  take(d, d.w_FlgCol, d.CurCol, d.w_Col, v);
  // Colour 10 carries the solid colour value in its second field.
  if (v == 10 && f.n >= 2) d.w_SlCol = f.I(1);
}

void line_type(const Fields& f, TJGdata& d) {
  take(d, d.w_FlgLtp, d.CurLtp, d.w_Ltp, TextToInt(after(f, 2)));
}

void line_width(const Fields& f, TJGdata& d) {
  take(d, d.w_FlgWid, d.CurWid, d.w_Wid, TextToInt(after(f, 2)));
  d.WidF = true;
}

void font(const Fields& f, TJGdata& d) {
  const std::u16string_view s = after(f, 3);
  d.w_Font = s;
  if (d.CurFont.empty()) d.CurFont = d.w_Font;
  d.w_CrvFl = false;
}

void text_size(const Fields& f, TJGdata& d) {
  const int v = TextToInt(after(f, 2));
  // Size 0 with four values more is a free size: width, height, spacing, colour.
  const auto free_size = [&](double& w, double& h, double& spacing, int& colour) {
    if (v != 0 || f.n < 5) return;
    w = f.F(1);
    h = f.F(2);
    spacing = f.F(3);
    colour = f.I(4);
  };
  if (d.w_FlgMjs) {
    d.CurMjs = v;
    free_size(d.CurMjsW, d.CurMjsH, d.CurMjsD, d.CurMjsC);
    d.w_FlgMjs = false;
  }
  d.w_Mjs = v;
  free_size(d.w_MjsW, d.w_MjsH, d.w_MjsD, d.w_MjsC);
  d.w_CrvFl = false;
}

void cc_code(const Fields& f, TJGdata& d) {
  const std::u16string_view key = f[0];
  const int v = key.size() >= 3 ? TextToInt(key.substr(2, 1)) : 0;
  d.w_Mbs = v >= 0 && v <= 8 ? v : 0;
  d.w_CrvFl = false;
}

void attr_bit(const Fields& f, TJGdata& d) { d.w_Attr |= 1 << (f[0][1] - u'1'); }

void point_colour(const Fields& f, TJGdata& d) {
  d.w_PtCol = TextToInt(after(f, 2));
  d.w_CrvFl = false;
}

void curve_open(const Fields&, TJGdata& d) {
  bump(d.w_CrvNo);
  d.w_CrvFl = true;
  d.w_DimFl = false;
}

void dim_start(const Fields&, TJGdata& d) {
  d.w_DimFl = true;
  d.w_CrvFl = false;
}

void group_end(const Fields&, TJGdata& d) {
  d.w_CrvFl = false;
  d.w_DimFl = false;
}

void ind_point(const Fields& f, TJGdata& d) {
  // "hp" number [suffix]: the first occurrence of each suffix cuts the number;
  // a later suffix of this list overrides an earlier one.
  static constexpr std::u16string_view kSuffixes[] = {u"-", u"ln", u"ci", u"ch"};
  const std::u16string_view key = f[0];
  std::u16string_view number = after(f, 2);
  int sta = 0;
  for (int k = 0; k < 4; ++k) {
    const auto p = key.find(kSuffixes[k]);
    if (p == std::u16string_view::npos || p < 2) continue;
    number = key.substr(2, p - 2);
    sta = k + 1;
  }
  const int m = TextToInt(number);
  if (m < 1 || m > 99 || static_cast<std::size_t>(m) >= d.IPoints.size()) return;
  d.IPoints[static_cast<std::size_t>(m)] = TJwwIndPoint{true, f.F(1), f.F(2), sta};
  bump(d.IPointN);
}

void next_ind_point(const Fields& f, TJGdata& d) {
  static constexpr std::u16string_view kSuffixes[] = {u"ln", u"ci", u"ch"};
  const std::u16string_view key = f[0];
  std::size_t len = key.size();
  for (const auto suffix : kSuffixes) {
    const auto p = key.find(suffix);
    if (p != std::u16string_view::npos && p >= 3) len = p - 3;
  }
  d.w_IPNo = TextToInt(key.substr(3, len));
}

}  // namespace tx58::reader
