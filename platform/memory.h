// Hints to the system about large arrays, and the cores a run may use.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace tx58 {

// The cores this process may run on (its affinity), at least 1.
unsigned usable_cores();

// Asks for large pages behind [p, p + bytes): a drawing's big arrays are then
// mapped a few pages at a time instead of one fault per small page. Only a
// hint; contents and behaviour stay the same, and small ranges are left alone.
void prefer_large_pages(const void* p, std::size_t bytes);

// The same for the storage of a vector, up to its capacity.
template <class T>
void prefer_large_pages(const std::vector<T>& a) {
  prefer_large_pages(a.data(), a.capacity() * sizeof(T));
}

// Brings in the pages behind [p, p + bytes), which the caller is about to
// write, in one request: far cheaper than a fault per page on first touch.
// Contents never change; where the system cannot do this, nothing happens.
void prepare_pages(const void* p, std::size_t bytes);

// Elements [from, to) of a's storage (up to its capacity), as above.
template <class T>
void prepare_elements(const std::vector<T>& a, std::size_t from, std::size_t to) {
  to = std::min(to, a.capacity());
  if (from < to) prepare_pages(a.data() + from, (to - from) * sizeof(T));
}

// a.reserve(n), with the new storage's pages for the elements moved into it
// brought in first. Large pages are asked for the first large elements only:
// those that will surely be used, since a large page is brought in whole.
template <class T>
void reserve_prepared(std::vector<T>& a, std::size_t n, std::size_t large) {
  if (n <= a.capacity()) return;
  std::vector<T> b;
  b.reserve(n);
  prefer_large_pages(b.data(), std::min(large, b.capacity()) * sizeof(T));
  prepare_elements(b, 0, a.size());
  b.insert(b.end(), std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()));
  a.swap(b);
}

// a.resize(len), fresh memory brought in a block at a time rather than page
// by page as the zeros are written (the moves of a growth too).
template <class T>
void resize_prepared(std::vector<T>& a, std::size_t len) {
  if (len > a.size()) {
    if (len > a.capacity()) reserve_prepared(a, std::max(a.capacity() * 2, len), len);
    prepare_elements(a, a.size(), len);
  }
  a.resize(len);
}

}  // namespace tx58
