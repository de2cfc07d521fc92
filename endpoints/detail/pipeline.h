// The extraction's speed plumbing, kept apart from what it finds: a second
// thread that writes the commands of accepted points while more are found,
// and a ring that fetches the memory of a point's search a few calls early.
// Neither changes a point or its order.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../extract.h"

namespace tx58 {

// Writes the commands of accepted points on a second thread while the caller
// goes on finding points, and saves the answer file as the lines come.
//
// The hand-over: the writer thread touches only out's command buffer and
// writer state (t_Mem, t_MemN, the w_ values) through emit and SaveTempFile;
// the finding thread reads only the entity arrays, and the points list pts,
// which must not move while the writer runs. Each batch of points is final
// once handed over (publish_ready), and the commands go out in the list's order.
class CommandWriter {
 public:
  using Emit = void (*)(TJGdata&, const T1pField&, double, int);

  // With forget, the lines already in the file are let go of as it is
  // written (out's command buffer ends up with empty lines), and with
  // formatters > 0 the points' lines never enter it: that many threads more
  // write their texts, a chunk of points each, joined in order.
  CommandWriter(TJGdata& out, const std::u16string& fn, FailedSave failed, const T1pField* pts,
                Emit emit, double bai, int cod, bool forget = false, unsigned formatters = 0);
  CommandWriter(const CommandWriter&) = delete;
  CommandWriter& operator=(const CommandWriter&) = delete;
  // Leaving without finish (the caller failed): the writer stops where it
  // is, and the file at fn is left as it was.
  ~CommandWriter() { join_writer(true); }

  // pts[0 .. n) are final and may be written.
  void publish_ready(std::size_t n);
  // Waits until every point handed over is written and the file saved, and
  // answers whether it was; a failure of the writer is thrown here, on the
  // caller's thread.
  bool finish();

 private:
  struct Stopped {};
  void join_writer(bool stop);
  bool write_next_batch();  // writes the next points handed over; false once all are written
  bool append_next_chunk(std::string& out);  // appends the next chunk's lines; false after the last
  void format_chunks();                // a formatter: chunks until none is left
  void writer_loop();

  // Points a formatter writes at a time, and chunks written ahead at most.
  static constexpr std::size_t kChunk = 8192;
  struct Chunk {
    std::string bytes;
    bool ready = false;
  };

  TJGdata& out_;
  const std::u16string& fn_;
  const FailedSave failed_;
  const T1pField* const pts_;
  const Emit emit_;
  const double bai_;
  const int cod_;
  const bool forget_;
  std::size_t next_ = 0;  // the writer's own
  bool saved_ = false;    // read after the join
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t ready_ = 0;
  bool done_ = false, stop_ = false;
  std::exception_ptr error_;
  // The formatters': chunk k in chunks_[k % size]; claimed_ chunks taken by a
  // formatter, joined_ appended to the file by the writer.
  std::vector<Chunk> chunks_;
  std::size_t claimed_ = 0, joined_ = 0;
  std::condition_variable formatted_;  // a chunk is ready, or a formatter gave up
  std::vector<std::thread> formatters_;
  std::thread thread_;  // last: starts once the rest is in place
};

// Runs one task at a time on a thread of its own while the caller does
// something else, then waits for it: two halves of one step side by side.
class SideTask {
 public:
  SideTask();
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;
  ~SideTask();

  // Starts task; it must be waited for (wait) before the next.
  void start(std::function<void()> task);
  // Waits until the task has run; throws what it threw.
  void wait();

 private:
  void task_loop();
  std::function<void()> task_;
  std::mutex m_;
  std::condition_variable cv_;
  bool busy_ = false, done_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts once the rest is in place
};

// Candidates are taken in their order, each kAhead offers after it came; in
// between, the memory its search will read is fetched (the table slot early,
// the point that slot holds halfway), so that the searches do not wait for
// memory one after another.
class PrefetchRing {
 public:
  struct Candidate {
    double x = 0, y = 0;
    PointIndex::Key key;
    PointIndex::Probe probe;
  };

  // Offers (x, y); take(candidate) runs for the one offered kAhead calls ago.
  template <class Take>
  void offer(const TEndPoints& points, double x, double y, Take&& take) {
    Candidate& fresh = pending_[offered_ % kAhead];
    if (offered_ >= kAhead) take(fresh);
    fresh.x = x;
    fresh.y = y;
    fresh.key = PointIndex::key_of(x, y);
    fresh.probe = points.prefetch(fresh.key);
    if (offered_ >= kAhead / 2) points.prefetch_point(pending_[(offered_ - kAhead / 2) % kAhead].probe);
    ++offered_;
  }

  // Takes every candidate still waiting.
  template <class Take>
  void drain(Take&& take) {
    for (std::size_t k = offered_ > kAhead ? offered_ - kAhead : 0; k < offered_; ++k)
      take(pending_[k % kAhead]);
    offered_ = 0;
  }

 private:
  static constexpr std::size_t kAhead = 16;
  std::array<Candidate, kAhead> pending_{};
  std::size_t offered_ = 0;  // candidates offered since the last drain
};

// The end points one kind offers while the file is read, in file order,
// until their stage comes. Kept in pieces, so that a long log is never copied
// to grow, and a piece is freed as soon as it is taken.
class CandidateLog {
 public:
  struct Point {
    double x, y;
  };

  void add_point(double x, double y) {
    // A candidate bitwise equal to one of this stage before it meets that
    // one's fate (taken, or refused by the same earlier point): a recent
    // equal one is dropped here. One solid repeated 8·10^6 times: 3.7 times
    // its file's size at the peak before, 1.0 times after (bench/hostile.sh).
    std::uint64_t bx, by;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    if (!recent_) recent_ = std::make_unique<Bits[]>(kRecent);
    Bits& slot = recent_[((bx * 0x9E3779B97F4A7C15ULL) ^ (by * 0xC2B2AE3D27D4EB4FULL)) >> 54];
    if (slot.used && slot.x == bx && slot.y == by) return;
    slot = {bx, by, true};
    if (fill_ == kPiece) {
      pieces_.push_back(std::make_unique_for_overwrite<Point[]>(kPiece));
      fill_ = 0;
    }
    pieces_.back()[fill_++] = {x, y};
    ++size_;
  }
  // Points added and not yet taken.
  std::size_t size() const { return size_; }

  // Calls take(x, y) for every point in order and empties the log.
  template <class F>
  void replay(F&& take) {
    while (!pieces_.empty()) {
      const std::size_t n = pieces_.size() == 1 ? fill_ : kPiece;
      const Point* p = pieces_.front().get();
      for (std::size_t k = 0; k < n; ++k) take(p[k].x, p[k].y);
      pieces_.pop_front();
    }
    fill_ = kPiece;
    size_ = 0;
    recent_.reset();
  }

 private:
  static constexpr std::size_t kPiece = 16384;  // 256 KB of points
  struct Bits {
    std::uint64_t x = 0, y = 0;
    bool used = false;
  };
  static constexpr std::size_t kRecent = 1024;  // the hash's top 10 bits
  std::unique_ptr<Bits[]> recent_;  // the last candidate of each slot
  std::deque<std::unique_ptr<Point[]>> pieces_;
  std::size_t fill_ = kPiece;  // points in the last piece
  std::size_t size_ = 0;
};

}  // namespace tx58
