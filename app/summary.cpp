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

std::vector<std::u16string> wrap_status(std::u16string_view text, int first_room, int other_room,
                                        const std::function<int(std::u16string_view)>& width) {
  std::vector<std::u16string> rows;
  if (width(text) <= first_room) {
    rows.emplace_back(text);
    return rows;
  }
  std::u16string row;
  while (!text.empty()) {
    const std::size_t gap = text.find(u'\u3000');
    const std::u16string_view piece = text.substr(0, gap);
    text = gap == std::u16string_view::npos ? std::u16string_view{} : text.substr(gap + 1);
    const int room = rows.empty() ? first_room : other_room;
    if (row.empty()) {
      row = piece;
    } else if (std::u16string wider = row + u'\u3000' + std::u16string(piece);
               width(wider) <= room) {
      row = std::move(wider);
    } else {
      rows.push_back(std::move(row));
      row = piece;
    }
  }
  rows.push_back(std::move(row));
  return rows;
}

}  // namespace tx58
