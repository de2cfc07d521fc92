#include <sys/mman.h>

#include <cstdint>

#include "platform/memory.h"

namespace tx58 {

void prefer_large_pages(const void* p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only whole 2 MiB pages inside the range: the advice must not reach
  // memory around it.
  constexpr std::uintptr_t kLarge = std::uintptr_t{1} << 21;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t lo = (begin + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(kLarge - 1);
  if (p == nullptr || hi <= lo) return;
  ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);  // a refusal changes nothing
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace tx58
