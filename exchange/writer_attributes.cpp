// Attribute commands: the host keeps each value until told otherwise, so a
// command is written only when its value changes or its force flag is set.
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "exchange/detail/entity_rules.h"
#include "text/number.h"

namespace tx58 {

namespace {

void append_dec(std::u16string& s, int v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
}

// Upper-case digits, no leading zeros; a negative value as its 32-bit pattern.
void append_hex(std::u16string& s, int v) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint32_t>(v), 16);
  for (const char* p = buf; p != r.ptr; ++p)
    s.push_back(static_cast<char16_t>(*p >= 'a' ? *p - 'a' + 'A' : *p));
}

std::u16string keyword_dec(std::u16string_view kw, int v) {
  std::u16string line(kw);
  append_dec(line, v);
  return line;
}

std::u16string keyword_hex(std::u16string_view kw, int v) {
  std::u16string line(kw);
  append_hex(line, v);
  return line;
}

// Adds d to v with 32-bit wrap-around instead of overflow.
int wrapping_add(int v, int d) {
  return static_cast<int>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(d));
}

// True when v must be written: its force flag is set or it differs from the
// value last written. It is then remembered and the flag cleared.
bool changed(bool& force, int& held, int v) {
  if (!force && v == held) return false;
  held = v;
  force = false;
  return true;
}

void send_attr_bits(TJGdata& g, bool z1, bool z2, bool z3, bool z4, bool z5) {
  if (z1) g.SendMem(u"z1");
  if (z2) g.SendMem(u"z2");
  if (z3) g.SendMem(u"z3");
  // With both bits set only "z5" is written.
  if (z4 && !z5) g.SendMem(u"z4");
  if (z5) g.SendMem(u"z5");
}

}  // namespace

int TJGdata::ConvCol(int col) const {
  if (col <= 0) return CurCol;
  if (col <= 9) return col;
  return wrapping_add(col, 101 - 10);
}

int TJGdata::ConvLtp(int ltp) const {
  if (ltp <= 0) return CurLtp;
  if (ltp <= 9) return ltp;
  if (ltp <= 18) return ltp + 1;
  return wrapping_add(ltp, 31 - 19);
}

void TJGdata::S_LGrp(int lgrp) {
  if (!changed(w_FlgLGrp, w_LGrp, lgrp)) return;
  SendMem(keyword_hex(u"lg", lgrp));
  // A new layer group is always followed by its layer.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int lay) {
  if (changed(w_FlgLay, w_Lay, lay)) SendMem(keyword_hex(u"ly", lay));
}

void TJGdata::S_Col(int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  if (changed(w_FlgCol, w_Col, col)) SendMem(keyword_dec(u"lc", col));
  // Even "lc10" leaves the host's solid colour as it was: w_FlgSCol stays.
}

void TJGdata::S_Ltp(int ltp, int mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  if (changed(w_FlgLtp, w_Ltp, ltp)) SendMem(keyword_dec(u"lt", ltp));
}

void TJGdata::S_Wid(int wid) {
  // Without a width line in the input the host is never told a width.
  if (!WidF) return;
  wid = rules::width_value(wid, CurWid);
  if (changed(w_FlgWid, w_Wid, wid)) SendMem(keyword_dec(u"lw", wid));
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  const rules::TextSize t = rules::text_size(*this, {mjs, mw, mh, md, col});
  mjs = t.mjs;
  mw = t.mw;
  mh = t.mh;
  md = t.md;
  col = t.col;
  const bool size_changed =
      mjs == 0 && (mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC);
  if (!w_FlgMjs && mjs == w_Mjs && !size_changed) return;
  if (mjs != 0) {
    SendMem(keyword_dec(u"cn", mjs));
  } else {
    std::u16string line(u"cn0");
    for (const double v : {mw, mh, md, static_cast<double>(col)}) {
      line += u' ';
      append_float_text(line, v);
    }
    SendMem(std::move(line));
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TJGdata::S_Mbs(int mbs) {
  mbs = rules::cc_value(mbs);
  if (changed(w_FlgMbs, w_Mbs, mbs)) SendMem(keyword_dec(u"cc", mbs));
}

void TJGdata::S_Font(std::u16string_view fnt) {
  std::u16string_view name = rules::font_name(fnt, CurFont);
  std::u16string room;
  name = one_line(name, room);  // compared as it is written
  if (!w_FlgFont && name == w_Font) return;
  std::u16string line(u"cn\"$");
  line += name;
  w_Font = std::u16string_view(line).substr(4);  // from the line: name may view w_Font itself
  w_FlgFont = false;
  SendMem(std::move(line));
}

void TJGdata::write_record_font(const SharedText& fnt) {
  if (!w_FlgFont && fnt.shares(font_given_) && CurFont.shares(cur_font_given_) &&
      w_Font.shares(font_written_))
    return;
  S_Font(fnt);
  font_given_ = fnt;
  cur_font_given_ = CurFont;
  font_written_ = w_Font;
}

void TJGdata::S_PCol(int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  if (changed(w_FlgPCol, w_PtCol, col)) SendMem(keyword_dec(u"pn", col));
}

void TJGdata::S_SCol(int col) {
  col = rules::solid_colour(col);
  // The solid colour rides on line colour 10: both must already be in force.
  if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
  SendMem(keyword_dec(u"lc10 ", col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = 10;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
  // The same "lc10 " command as S_SCol, so the same bookkeeping: it also
  // switches the line colour to 10.
  S_SCol(rules::rgb_value(r, g, b));
}

void TJGdata::S_Attr(int att) {
  send_attr_bits(*this, att & 1, att & 2, att & 4, att & 8, att & 16);
}

void TJGdata::S_Attr(bool z1, bool z2, bool z3, bool z4, bool z5) {
  send_attr_bits(*this, z1, z2, z3, z4, z5);
}

void TJGdata::S_Attr(int z1, int z2, int z3, int z4, int z5) {
  send_attr_bits(*this, z1 != 0, z2 != 0, z3 != 0, z4 != 0, z5 != 0);
}

}  // namespace tx58
