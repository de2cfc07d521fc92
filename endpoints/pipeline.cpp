#include "endpoints/pipeline.h"

#include <algorithm>
#include <utility>

namespace tx58 {

CommandWriter::CommandWriter(TJGdata& out, const std::u16string& fn, FailedSave failed,
                             const T1pField* pts, Emit emit, double bai, int cod, bool forget)
    : out_(out), fn_(fn), failed_(failed), pts_(pts), emit_(emit), bai_(bai), cod_(cod),
      forget_(forget), thread_([this] { Work(); }) {}

void CommandWriter::Hand(std::size_t n) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    if (error_) std::rethrow_exception(error_);
    ready_ = n;
  }
  cv_.notify_one();
}

bool CommandWriter::Finish() {
  Join(false);
  if (error_) std::rethrow_exception(error_);
  return saved_;
}

void CommandWriter::Join(bool stop) {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(m_);
    done_ = true;
    stop_ = stop;
  }
  cv_.notify_one();
  thread_.join();
}

bool CommandWriter::More() {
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

void CommandWriter::Work() {
  try {
    saved_ = out_.SaveTempFile(fn_, [this] { return More(); }, failed_);
  } catch (const Stopped&) {
  } catch (...) {
    const std::lock_guard<std::mutex> lock(m_);
    error_ = std::current_exception();
  }
}

SideTask::SideTask() : thread_([this] { Work(); }) {}

SideTask::~SideTask() {
  {
    const std::lock_guard<std::mutex> lock(m_);
    done_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void SideTask::Start(std::function<void()> task) {
  {
    const std::lock_guard<std::mutex> lock(m_);
    task_ = std::move(task);
    busy_ = true;
  }
  cv_.notify_all();
}

void SideTask::Wait() {
  std::unique_lock<std::mutex> lock(m_);
  cv_.wait(lock, [&] { return !busy_; });
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void SideTask::Work() {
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
