// Counts beside their arrays. TJGdata's counts are public, so a caller may
// leave one out of step with its array (negative, beyond it, or the array
// released by DataFree). Every reader and grower goes through these four.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "../platform/memory.h"

namespace tx58 {

// Brings count back inside the array, so that the next record lands in it.
template <class A>
void keep_in_step(const A& a, int& count) {
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(count) > a.size()) count = static_cast<int>(a.size());
}

// How many records of an array may be read: its count, never beyond the array.
template <class A>
std::size_t records_in(const A& a, int count) {
  return std::min(a.size(), static_cast<std::size_t>(std::max(count, 0)));
}

// Record no of an array, or nullptr when no lies outside its count or the array.
template <class T>
T* record_at(std::vector<T>& a, int count, int no) {
  if (no < 0 || static_cast<std::size_t>(no) >= records_in(a, count)) return nullptr;
  return &a[static_cast<std::size_t>(no)];
}
template <class T>
const T* record_at(const std::vector<T>& a, int count, int no) {
  if (no < 0 || static_cast<std::size_t>(no) >= records_in(a, count)) return nullptr;
  return &a[static_cast<std::size_t>(no)];
}

// The block rule of every growing array: when the n-th element arrives at
// 1, 1001, 2001, ... the length becomes n + 999 (zeroed slots); an array a
// caller shortened below n is brought up to whole blocks again.
constexpr std::size_t block_length(std::size_t n, std::size_t len) {
  if (n % 1000 == 1) return n + 999;
  if (len < n) return (n + 999) / 1000 * 1000;
  return len;
}

// The room to give an array that has room for cap records and must take
// need: at least want (a forecast, which may be low), and never less than
// half again what it had, so that however the forecast errs, the records are
// copied a bounded number of times per doubling.
constexpr std::size_t room_ahead(std::size_t cap, std::size_t need, std::size_t want) {
  return std::max({need, want, cap + cap / 2});
}

// Counts one more record by the block rule and returns it.
template <class T>
T& grow_block(std::vector<T>& a, int& count) {
  keep_in_step(a, count);
  ++count;
  const auto n = static_cast<std::size_t>(count);
  resize_prepared(a, block_length(n, a.size()));  // may also cut: the rule sets the length
  return a[n - 1];
}

}  // namespace tx58
