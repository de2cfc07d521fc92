#include "app/summary.h"

#include <string>

namespace tx58 {

namespace {

// Plain decimal like IntToText; 64 bits, so that a sum of two counts cannot wrap.
std::u16string count_text(long long v) {
  const std::string t = std::to_string(v);
  return std::u16string(t.begin(), t.end());
}

}  // namespace

std::u16string input_summary(const TJGdata& jg) {
  std::u16string s;
  s += u"線分：" + count_text(jg.EntLineN);
  s += u"\u3000円弧：" + count_text(jg.EntArcN);
  s += u"\u3000線形S：" + count_text(jg.EntSld2N);
  s += u"\u3000多角S：" + count_text(static_cast<long long>(jg.EntSld3N) + jg.EntSld4N);
  s += u"\u3000円S：" + count_text(jg.EntSldCN);
  s += u"\u3000円周S：" + count_text(jg.EntSldEN);
  s += u"\u3000円環S：" + count_text(static_cast<long long>(jg.EntSldON) + jg.EntSldGN);
  return s;
}

}  // namespace tx58
