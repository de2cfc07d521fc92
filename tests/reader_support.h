// Reading exchange text in tests: a fresh TJGdata per input.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/entity_kinds.h"
#include "exchange/jgdata.h"

namespace tx58::testing_support {

// The command lines written so far: t_Mem[0 .. t_MemN).
using Lines = std::vector<std::u16string>;
inline Lines lines_of(const TJGdata& g) {
  return Lines(g.t_Mem.begin(), g.t_Mem.begin() + g.t_MemN);
}

// A fresh object that has read text line by line, as from a file.
inline std::unique_ptr<TJGdata> read_text(std::u16string_view text) {
  auto d = std::make_unique<TJGdata>();
  d->read_temp_text(text);
  return d;
}

// Record k of an entity array; past the count a zero record and a failure, so
// that a missing entity fails the test instead of reading out of bounds.
template <class T>
const T& rec(const std::vector<T>& a, int count, int k) {
  static const T none{};
  if (k < 0 || k >= count || static_cast<std::size_t>(k) >= a.size()) {
    ADD_FAILURE() << "no record " << k << " among " << count;
    return none;
  }
  return a[static_cast<std::size_t>(k)];
}

// Every EntNo entry points at an existing record of its kind, and the kind
// counts add up to EntN.
inline ::testing::AssertionResult file_order_consistent(const TJGdata& d) {
  int total = 0;
  for_each_kind([&](auto kind) { total += kind.count(d); });
  if (total != d.EntN) return ::testing::AssertionFailure() << "EntN " << d.EntN << " vs " << total;
  std::array<int, kKindCount> seen{};  // by place in AllKinds
  for (int i = 0; i < d.EntN; ++i) {
    const auto& e = d.EntNo[static_cast<std::size_t>(i)];
    const std::size_t k = AllKinds::index_of(e.yn);
    if (k == kKindCount || e.no != seen[k]++)
      return ::testing::AssertionFailure() << "EntNo[" << i << "] = " << e.yn << "/" << e.no;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tx58::testing_support
