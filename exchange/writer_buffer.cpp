// The writer's command buffer: lines collected in memory, written at once.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "exchange/jgdata.h"
#include "platform/text_file.h"
#include "text/number.h"

namespace tx58 {

namespace {
constexpr char16_t kDefaultFont[] = u"<ＭＳ ゴシック>";
}

void TJGdata::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TJGdata::SendMem(std::u16string s) { grow_block(t_Mem, t_MemN) = std::move(s); }

void TJGdata::S_Comment(std::u16string_view s) {
  std::u16string line(u"h#");
  line += s;
  SendMem(std::move(line));
}

void TJGdata::S_Area() {
  std::u16string line(u"hn");
  for (const double v : {AreaX1, AreaY1, AreaX2, AreaY2}) {
    line += u' ';
    append_float_text(line, v);
  }
  SendMem(std::move(line));
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
  static const std::array<std::u16string, 1> kNothing = {u"hq"};
  // A count outside the array (fields are public) must not read past it.
  const auto n = static_cast<std::size_t>(
      std::clamp<long long>(t_MemN, 0, static_cast<long long>(t_Mem.size())));
  const std::span<const std::u16string> lines =
      n == 0 ? std::span<const std::u16string>(kNothing)
             : std::span<const std::u16string>(t_Mem.data(), n);
  try {
    if (write_text_file(fn, lines, MojiCode)) return true;
  } catch (...) {  // out of memory while encoding: a failed save like any other
  }
  // The old file would be read back as our answer: remove it as well.
  if (FileThere(fn)) FileRemove(fn);
  return false;
}

}  // namespace tx58
