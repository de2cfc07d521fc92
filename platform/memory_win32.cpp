#include <windows.h>

#include <bit>
#include <thread>

#include "platform/memory.h"

namespace tx58 {

unsigned usable_cores() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

// Large pages on Windows need a privilege users do not have: nothing to ask.
void prefer_large_pages(const void*, std::size_t) {}

// Pages come in on first touch; there is no cheaper way to ask for them.
void prepare_pages(const void*, std::size_t) {}

}  // namespace tx58
