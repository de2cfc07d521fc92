#include "endpoints/detail/pipeline.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tx58 {

CommandWriter::CommandWriter(TJGdata& out, const std::u16string& fn, FailedSave failed,
                             const T1pField* pts, Emit emit, double bai, int cod, bool forget,
                             unsigned formatters)
    : out_(out), fn_(fn), failed_(failed), pts_(pts), emit_(emit), bai_(bai), cod_(cod),
      forget_(forget), chunks_(forget && formatters > 0 ? 2 * formatters + 2 : 0),
      thread_([this] { writer_loop(); }) {
  try {
    for (unsigned k = 0; k < formatters && forget; ++k)
      formatters_.emplace_back([this] { format_chunks(); });
  } catch (...) {
    join_writer(true);
    throw;
  }
}

void CommandWriter::publish_ready(std::size_t n) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    if (error_) std::rethrow_exception(error_);
    ready_ = n;
  }
  cv_.notify_all();
}

bool CommandWriter::finish() {
  join_writer(false);
  if (error_) std::rethrow_exception(error_);
  return saved_;
}

void CommandWriter::join_writer(bool stop) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(m_);
    done_ = true;
    stop_ = stop;
  }
  cv_.notify_all();
  formatted_.notify_all();
  thread_.join();
  {
    // The writer is gone: a formatter still waiting for room has no one to
    // give its chunk to.
    const std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  cv_.notify_all();
  for (auto& t : formatters_) t.join();
  formatters_.clear();
}

void CommandWriter::format_chunks() {
  try {
    TJGdata scratch;  // the same commands as the answer's (S_Ten, S_Mark), as ASCII lines
    for (;;) {
      std::size_t k = 0, from = 0, to = 0;
      {
        std::unique_lock<std::mutex> lock(m_);
        // The next chunk, once its points are handed over (or the last are)
        // and its slot is free.
        cv_.wait(lock, [&] {
          k = claimed_;
          from = k * kChunk;
          return stop_ || (k - joined_ < chunks_.size() && (ready_ >= from + kChunk || done_));
        });
        if (stop_ || from >= ready_) return;  // nothing is left to claim
        to = std::min(ready_, from + kChunk);
        ++claimed_;
      }
      Chunk& c = chunks_[k % chunks_.size()];
      c.bytes.clear();
      const int first = scratch.t_MemN;
      for (std::size_t i = from; i < to; ++i) emit_(scratch, pts_[i], bai_, cod_);
      for (int i = first; i < scratch.t_MemN; ++i) {
        if (!scratch.t_Mem.append_ascii(static_cast<std::size_t>(i), c.bytes))
          throw std::logic_error("a point command beyond ASCII");
        c.bytes += "\r\n";
      }
      scratch.t_Mem.forget();
      {
        const std::lock_guard<std::mutex> lock(m_);
        c.ready = true;
      }
      formatted_.notify_all();
    }
  } catch (...) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      if (!error_) error_ = std::current_exception();
      stop_ = true;
    }
    cv_.notify_all();
    formatted_.notify_all();
  }
}

bool CommandWriter::append_next_chunk(std::string& out) {
  std::unique_lock<std::mutex> lock(m_);
  Chunk& c = chunks_[joined_ % chunks_.size()];
  formatted_.wait(lock, [&] { return stop_ || c.ready || (done_ && joined_ * kChunk >= ready_); });
  if (stop_) throw Stopped{};
  if (!c.ready) return false;  // every point is in the file
  lock.unlock();
  out += c.bytes;
  lock.lock();
  c.ready = false;
  ++joined_;
  lock.unlock();
  cv_.notify_all();
  return true;
}

bool CommandWriter::write_next_batch() {
  std::size_t upto = 0;
  {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return ready_ > next_ || done_; });
    if (stop_) throw Stopped{};
    upto = ready_;
  }
  // Forgetting: a few thousand lines a call, so that few are held at a time.
  if (forget_) upto = std::min(upto, next_ + 4096);
  if (next_ == upto) return false;  // done, and nothing left
  // Asked for more: every line so far has gone to the file.
  if (forget_) out_.t_Mem.forget();
  for (; next_ < upto; ++next_) emit_(out_, pts_[next_], bai_, cod_);
  return true;
}

void CommandWriter::writer_loop() {
  try {
    if (chunks_.empty()) {
      saved_ = out_.SaveTempFile(fn_, [this] { return write_next_batch(); }, failed_);
    } else {
      // The head is in the buffer already; the points come as formatted chunks.
      saved_ = out_.SaveTempFile(fn_, {}, failed_, [this](std::string& out) { return append_next_chunk(out); });
    }
  } catch (const Stopped&) {
  } catch (...) {
    const std::lock_guard<std::mutex> lock(m_);
    error_ = std::current_exception();
  }
}

SideTask::SideTask() : thread_([this] { task_loop(); }) {}

SideTask::~SideTask() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SideTask::start(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    task_ = std::move(task);
    busy_ = true;
  }
  cv_.notify_all();
}

void SideTask::wait() {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait(lock, [&] { return !busy_; });
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void SideTask::task_loop() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return busy_ || done_; });
    if (!busy_) return;
    lock.unlock();
    std::exception_ptr error;
    try {
      task_();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    error_ = error;
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace tx58
