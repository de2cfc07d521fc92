// Hints to the system about large arrays.
#pragma once

#include <cstddef>
#include <vector>

namespace tx58 {

// Asks for large pages behind [p, p + bytes): a drawing's big arrays are then
// mapped a few pages at a time instead of one fault per small page. Only a
// hint; contents and behaviour stay the same, and small ranges are left alone.
void prefer_large_pages(const void* p, std::size_t bytes);

// The same for the storage of a vector, up to its capacity.
template <class T>
void prefer_large_pages(const std::vector<T>& a) {
  prefer_large_pages(a.data(), a.capacity() * sizeof(T));
}

}  // namespace tx58
