#include "app/summary.h"

#include <string>

#include "endpoints/choices.h"

namespace tx58 {

namespace {

// Plain decimal like IntToText; 64 bits, so that a sum of two counts cannot wrap.
std::u16string count_text(long long v) {
  const std::string t = std::to_string(v);
  return std::u16string(t.begin(), t.end());
}

}  // namespace

std::u16string input_summary(const TJGdata& jg) {
  // Each choice with the records of the kinds it treats, as they were read.
  std::u16string s;
  for (const KindChoice& choice : kChoices) {
    long long n = 0;
    TreatedKinds::each([&](auto kind) {
      if (Treated<decltype(kind)>::choice == choice.on) n += kind.count(jg);
    });
    if (!s.empty()) s += u'\u3000';
    s += choice.label;
    s += u'：';
    s += count_text(n);
  }
  return s;
}

}  // namespace tx58
