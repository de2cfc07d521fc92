#include "platform/memory.h"

namespace tx58 {

// Large pages on Windows need a privilege users do not have: nothing to ask.
void prefer_large_pages(const void*, std::size_t) {}

}  // namespace tx58
