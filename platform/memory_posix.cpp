#include <sched.h>
#include <sys/mman.h>

#include <thread>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "platform/memory.h"

namespace tx58 {

unsigned usable_cores() {
#ifdef CPU_COUNT
  // taskset and cgroups narrow the affinity; the count of all cores would overbook.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::max(1U, std::thread::hardware_concurrency());
}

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

void prepare_pages(const void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // Every page the range touches: the caller writes all of them.
  static std::atomic<bool> refused{false};
  if (p == nullptr || bytes == 0 || refused.load(std::memory_order_relaxed)) return;
  constexpr std::uintptr_t kSmall = 4096;
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t lo = begin & ~(kSmall - 1);
  const std::uintptr_t hi = (begin + bytes + kSmall - 1) & ~(kSmall - 1);
  if (::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
    refused.store(true, std::memory_order_relaxed);  // an older system: stop asking
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace tx58
