// Attribute commands: the host keeps each value until told otherwise, so a
// command is written only when its value changes or its force flag is set.
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include "exchange/jgdata.h"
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
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  SendMem(keyword_hex(u"lg", lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A new layer group is always followed by its layer.
  w_FlgLay = true;
}

void TJGdata::S_Lay(int lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  SendMem(keyword_hex(u"ly", lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TJGdata::S_Col(int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  if (!w_FlgCol && col == w_Col) return;
  SendMem(keyword_dec(u"lc", col));
  w_Col = col;
  w_FlgCol = false;
  // Even "lc10" leaves the host's solid colour as it was: w_FlgSCol stays.
}

void TJGdata::S_Ltp(int ltp, int mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendMem(keyword_dec(u"lt", ltp));
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TJGdata::S_Wid(int wid) {
  // Without a width line in the input the host is never told a width.
  if (!WidF) return;
  if (wid == -1) wid = CurWid;
  if (wid < 0 || wid > 30000) wid = 0;
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(keyword_dec(u"lw", wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TJGdata::S_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
  if (mode == 1) col = ConvCol(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (CurMjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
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
  if (mbs < 0 || mbs > 8) mbs = 0;
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(keyword_dec(u"cc", mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TJGdata::S_Font(std::u16string_view fnt) {
  // No name, or "<>", asks for the host's current font.
  std::u16string_view name = (fnt.empty() || fnt == u"<>") ? std::u16string_view(CurFont) : fnt;
  std::u16string room;
  name = one_line(name, room);  // compared as it is written
  if (!w_FlgFont && name == w_Font) return;
  std::u16string line(u"cn\"$");
  line += name;
  w_Font = std::u16string_view(line).substr(4);  // from the line: name may view w_Font itself
  w_FlgFont = false;
  SendMem(std::move(line));
}

void TJGdata::S_RecordFont(const SharedText& fnt) {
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
  if (!w_FlgPCol && col == w_PtCol) return;
  SendMem(keyword_dec(u"pn", col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TJGdata::S_SCol(int col) {
  if (col < 0 || col > 0xFFFFFF) col = 0;
  // The solid colour rides on line colour 10: both must already be in force.
  if (!w_FlgCol && w_Col == 10 && !w_FlgSCol && col == w_SlCol) return;
  SendMem(keyword_dec(u"lc10 ", col));
  w_SlCol = col;
  w_FlgSCol = false;
  w_Col = 10;
  w_FlgCol = false;
}

void TJGdata::S_SColRGB(int r, int g, int b) {
  auto channel = [](int v) { return (v < 0 || v > 255) ? 0 : v; };
  // The same "lc10 " command as S_SCol, so the same bookkeeping: it also
  // switches the line colour to 10.
  S_SCol(channel(r) + channel(g) * 256 + channel(b) * 65536);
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
