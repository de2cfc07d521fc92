#include "platform/memory.h"

namespace tx58 {

// Large pages on Windows need a privilege users do not have: nothing to ask.
void prefer_large_pages(const void*, std::size_t) {}

// Pages come in on first touch; there is no cheaper way to ask for them.
void prepare_pages(const void*, std::size_t) {}

}  // namespace tx58
