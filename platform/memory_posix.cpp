#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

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

namespace {

struct Range {
  std::uintptr_t lo = 0, hi = 0;
};
using Batch = std::array<Range, PageWarmer::kMaxRanges>;
// Two batches' worth: a batch handed over while the last one still waits joins it.
using Queue = std::array<Range, 2 * PageWarmer::kMaxRanges>;

constexpr std::uintptr_t kPage = 4096;

}  // namespace

struct PageWarmer::State {
  Batch next{};  // being gathered by the caller
  int next_n = 0;
  std::mutex m;
  std::condition_variable cv;
  Queue waiting{};  // handed over, not yet begun
  int waiting_n = 0;
  bool busy = false;  // the helper works on a batch
  bool quit = false;
  bool refused = false;  // the system cannot do it: stop asking
  std::thread helper;

  void run() {
    std::unique_lock lock(m);
    for (;;) {
      cv.wait(lock, [&] { return quit || waiting_n > 0; });
      if (quit) return;
      const Queue work = waiting;
      const int n = waiting_n;
      waiting_n = 0;
      busy = true;
      lock.unlock();
      bool ok = true;
      for (int i = 0; i < n && ok; ++i) ok = populate(work[static_cast<std::size_t>(i)]);
      lock.lock();
      busy = false;
      if (!ok) refused = true;
      cv.notify_all();
    }
  }

  static bool populate(Range r) {
#ifdef MADV_POPULATE_WRITE
    // Fails for memory given back meanwhile; that harms nothing.
    return ::madvise(reinterpret_cast<void*>(r.lo), r.hi - r.lo, MADV_POPULATE_WRITE) == 0 ||
           errno != EINVAL;
#else
    (void)r;
    return false;
#endif
  }
};

PageWarmer::PageWarmer() : s_(std::make_unique<State>()) {}

PageWarmer::~PageWarmer() {
  if (!s_->helper.joinable()) return;
  {
    std::lock_guard lock(s_->m);
    s_->quit = true;
  }
  s_->cv.notify_all();
  s_->helper.join();
}

void PageWarmer::add(const void* p, std::size_t bytes) {
  // Whole pages inside the range only, so no neighbour is brought in.
  const auto begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t lo = (begin + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t hi = (begin + bytes) & ~(kPage - 1);
  if (p == nullptr || hi <= lo || s_->next_n == kMaxRanges) return;
  s_->next[static_cast<std::size_t>(s_->next_n++)] = {lo, hi};
}

void PageWarmer::send() {
  State& s = *s_;
  if (s.next_n == 0) return;
  {
    std::lock_guard lock(s.m);
    if (s.refused) {
      s.next_n = 0;
      return;
    }
    for (int i = 0; i < s.next_n && s.waiting_n < static_cast<int>(s.waiting.size()); ++i)
      s.waiting[static_cast<std::size_t>(s.waiting_n++)] = s.next[static_cast<std::size_t>(i)];
  }
  s.next_n = 0;
  if (!s.helper.joinable()) {
    try {
      s.helper = std::thread([&s] { s.run(); });
    } catch (const std::system_error&) {  // no thread to spare: only slower
      std::lock_guard lock(s.m);
      s.refused = true;
      s.waiting_n = 0;
      return;
    }
  }
  s.cv.notify_all();
}

void PageWarmer::settle() {
  State& s = *s_;
  s.next_n = 0;
  std::unique_lock lock(s.m);
  s.waiting_n = 0;
  s.cv.wait(lock, [&] { return !s.busy; });
}

}  // namespace tx58
