// The streamed read on every core: one thread reads the file and cuts it at
// line ends into pieces, workers split each piece's lines and parse every
// field's number, the caller's thread applies the line rules to the parsed
// lines in file order (the running state moves only there), and one more
// thread hands the records to the sink a batch at a time. The rules are the
// plain read's (apply_fields); only where the splitting and parsing run changes.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "exchange/entity_kinds.h"
#include "exchange/detail/reader_rules.h"
#include "platform/text_file.h"

namespace tx58 {

namespace {

// Bytes of lines a piece takes: a few hundred microseconds of a worker's time,
// small enough that the pieces in flight hold little memory.
constexpr std::size_t kPieceBytes = std::size_t{64} << 10;
// Lines a piece takes at most: bounds its parsed fields when lines are short.
constexpr std::size_t kPieceLines = 2048;
// The same for the whole read, eight times larger: under Wine every hand-over
// waits on an event, and a 10^6 plan was read in 0.083 s instead of 0.125 s,
// 10^7 in 1.24 s instead of 1.62 s (the plain read 1.30 s). Natively no
// faster or slower; the pieces in flight hold some 22 MiB more, freed before
// the dialog's OK, whose peak is the larger.
constexpr std::size_t kWholePieceBytes = std::size_t{512} << 10;
constexpr std::size_t kWholePieceLines = 16384;

// Whole lines as read, then split and parsed by a worker. Each on cache
// lines of its own: the pieces were made one after another, so one's last
// members (written at every field) shared a line with the next one's first,
// parsed at the same time by another worker.
struct alignas(128) Piece {
  struct Line {
    std::size_t at, size;
    bool wide;  // decoded units in wide, else ASCII bytes in bytes
  };
  std::string bytes;
  std::u16string wide;
  std::vector<Line> lines;

  // The parse: per line its field count (0: no field, the line is passed
  // over), per field its place in chars and its number.
  struct Field {
    std::size_t at, size;
    double value;
  };
  std::u16string chars;
  std::vector<Field> fields;
  std::vector<std::uint16_t> counts;

  std::size_t held() const { return bytes.size() + 2 * wide.size(); }
  void clear() {
    bytes.clear();
    wide.clear();
    lines.clear();
  }

  void parse() {
    // Fields never hold more characters than their line.
    chars.resize(bytes.size() + wide.size());
    fields.clear();
    counts.clear();
    std::array<std::u16string_view, TJGdata::LineFields::kMax> at;
    char16_t* const base = chars.data();
    char16_t* out = base;
    for (const Line& l : lines) {
      const int n = l.wide ? TJGdata::LineFields::split({wide.data() + l.at, l.size}, out, at.data())
                           : TJGdata::LineFields::split({bytes.data() + l.at, l.size}, out,
                                                        at.data());
      counts.push_back(static_cast<std::uint16_t>(n));
      for (int k = 0; k < n; ++k) {
        const std::u16string_view f = at[static_cast<std::size_t>(k)];
        fields.push_back({static_cast<std::size_t>(f.data() - base), f.size(), TextToFloat(f)});
      }
      out += l.size;
    }
  }
};

// The pieces in flight, in file order: filled by the reading thread, parsed
// by any worker, applied by the caller, then filled again.
class PieceRing {
 public:
  explicit PieceRing(std::size_t slots) : slots_(slots), parsed_(slots, false) {
    for (auto& s : slots_) s = std::make_unique<Piece>();
  }

  // The reading thread: the piece to fill next, once it is free; nullptr
  // when the read is to stop.
  Piece* to_fill() {
    std::unique_lock<std::mutex> lock(m_);
    free_.wait(lock, [&] { return stop_ || made_ - applied_ < slots_.size(); });
    return stop_ ? nullptr : slots_[made_ % slots_.size()].get();
  }
  void filled() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      ++made_;
    }
    work_.notify_one();
  }
  // The read is over (ok: it reached the end of the file).
  void read_ended(bool ok) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      read_done_ = true;
      read_ok_ = ok;
    }
    work_.notify_all();
    done_.notify_one();
  }

  // A worker: parses pieces until none will come.
  void work() {
    try {
      for (;;) {
        std::size_t seq = 0;
        {
          std::unique_lock<std::mutex> lock(m_);
          work_.wait(lock, [&] { return stop_ || next_ < made_ || read_done_; });
          if (stop_ || next_ == made_) return;
          seq = next_++;
        }
        slots_[seq % slots_.size()]->parse();
        {
          const std::lock_guard<std::mutex> lock(m_);
          parsed_[seq % slots_.size()] = true;
        }
        done_.notify_one();
      }
    } catch (...) {
      fail(std::current_exception());
    }
  }

  // The caller: the next piece in file order once parsed; nullptr after the
  // last one. Throws what a worker or the reading thread threw.
  Piece* next_parsed() {
    std::unique_lock<std::mutex> lock(m_);
    const std::size_t k = applied_ % slots_.size();
    done_.wait(lock, [&] { return error_ || parsed_[k] || (read_done_ && applied_ == made_); });
    if (error_) std::rethrow_exception(error_);
    return parsed_[k] ? slots_[k].get() : nullptr;
  }
  void applied() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      parsed_[applied_ % slots_.size()] = false;
      ++applied_;
    }
    free_.notify_one();
  }

  void fail(std::exception_ptr e) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      if (!error_) error_ = std::move(e);
      stop_ = true;
    }
    work_.notify_all();
    free_.notify_all();
    done_.notify_all();
  }
  // Every thread leaves its wait.
  void stop() { fail(nullptr); }
  bool read_ok() const { return read_ok_; }  // after the reading thread joined

 private:
  std::vector<std::unique_ptr<Piece>> slots_;
  std::vector<bool> parsed_;
  std::mutex m_;
  // Each waits for its own: a worker for a piece to parse, the reading
  // thread for a free one, the caller for the next parsed one. One shared
  // signal woke every worker for every piece and cost the caller a tenth of its time.
  std::condition_variable work_, free_, done_;
  std::size_t made_ = 0, next_ = 0, applied_ = 0;
  bool read_done_ = false, read_ok_ = false, stop_ = false;
  std::exception_ptr error_;
};

// Takes the records of one batch on a thread of its own while the next
// batch is read: the batch's arrays are swapped into a second TJGdata.
class SinkThread {
 public:
  explicit SinkThread(TJGdata::RecordSink& sink) : sink_(sink), thread_([this] { sink_loop(); }) {}
  SinkThread(const SinkThread&) = delete;
  SinkThread& operator=(const SinkThread&) = delete;
  ~SinkThread() { join(); }

  // Hands d's records over and leaves d's arrays empty (their room kept);
  // waits for the batch before. Throws what the sink threw.
  void publish_ready(TJGdata& d) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [&] { return !full_ || error_; });
    if (error_) std::rethrow_exception(error_);
    std::swap(d.EntNo, batch_.EntNo);
    batch_.EntN = std::exchange(d.EntN, 0);
    for_each_kind([&](auto kind) {
      std::swap(kind.records(d), kind.records(batch_));
      kind.count(batch_) = std::exchange(kind.count(d), 0);
    });
    full_ = true;
    lock.unlock();
    cv_.notify_all();
  }

  // Waits until every batch is taken; throws what the sink threw.
  void finish() {
    join();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void join() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

  void sink_loop() {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return full_ || done_; });
        if (!full_) return;
      }
      try {
        sink_.Take(batch_);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(m_);
        error_ = std::current_exception();
        full_ = false;
        cv_.notify_all();
        return;
      }
      {
        const std::lock_guard<std::mutex> lock(m_);
        full_ = false;
      }
      cv_.notify_all();
    }
  }

  TJGdata::RecordSink& sink_;
  TJGdata batch_;
  std::mutex m_;
  std::condition_variable cv_;
  bool full_ = false, done_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts once the rest is in place
};

}  // namespace

bool TJGdata::read_temp_pieces(const std::u16string& fn, RecordSink* sink, unsigned workers) {
  MojiCode = false;
  if (!FileThere(fn)) return false;
  const auto rgb = RGB;
  workers = std::max(1U, workers);
  PieceRing ring(workers + 3);
  TextEncoding encoding = TextEncoding::Ansi;
  std::size_t lines = 0;  // lines applied

  std::thread reading;
  std::vector<std::thread> pool;
  // Whatever happens on the way out, every thread leaves its wait and joins.
  struct Joiner {
    PieceRing& ring;
    std::thread& reading;
    std::vector<std::thread>& pool;
    void join() {
      ring.stop();
      if (reading.joinable()) reading.join();
      for (auto& t : pool) t.join();
      pool.clear();
    }
    ~Joiner() { join(); }
  } joiner{ring, reading, pool};
  std::optional<SinkThread> taker;
  try {
    // The reading thread: lines as the decoder gives them, a piece at a time.
    reading = std::thread([&] {
      try {
        Piece* p = ring.to_fill();
        const std::size_t piece_bytes = sink ? kPieceBytes : kWholePieceBytes;
        const std::size_t piece_lines = sink ? kPieceLines : kWholePieceLines;
        const auto next = [&] {
          if (p == nullptr || (p->held() < piece_bytes && p->lines.size() < piece_lines)) return;
          ring.filled();
          p = ring.to_fill();
          if (p) p->clear();
        };
        if (p) p->clear();
        const bool ok = for_each_file_line(
            fn, encoding,
            [&](std::u16string_view line) {
              if (p == nullptr) return;
              p->lines.push_back({p->wide.size(), line.size(), true});
              p->wide.append(line);
              next();
            },
            [&](std::string_view line) {
              if (p == nullptr) return;
              p->lines.push_back({p->bytes.size(), line.size(), false});
              p->bytes.append(line);
              next();
            });
        if (p != nullptr && !p->lines.empty()) ring.filled();
        ring.read_ended(ok);
      } catch (...) {
        ring.fail(std::current_exception());
      }
    });
    for (unsigned k = 0; k < workers; ++k) pool.emplace_back([&ring] { ring.work(); });
    if (sink) taker.emplace(*sink);
  } catch (const std::system_error&) {
    // No thread to be had: nothing is applied yet, so the plain read starts afresh.
    joiner.join();
    return read_temp_file(fn, sink);
  }
  // Without a sink the records stay, their arrays given room for the whole
  // file as the plain read gives it.
  const double total = static_cast<double>(file_size_of(fn));
  double done = 0;

  LineFields fields;
  while (Piece* p = ring.next_parsed()) {
    const Piece::Field* f = p->fields.data();
    const char16_t* const chars = p->chars.data();
    const Piece::Line* l = p->lines.data();
    for (const std::uint16_t n : p->counts) {
      ++lines;
      if (!sink) forecast_room(total, done, lines, l++->size);
      if (n == 0) continue;
      double values[LineFields::kMax];
      for (std::size_t k = 0; k < n; ++k, ++f) {
        fields.at[k] = {chars + f->at, f->size};
        values[k] = f->value;
      }
      fields.n = n;
      fields.values = values;
      apply_fields(fields);
      if (sink && EntN >= kSinkBatch) taker->publish_ready(*this);
    }
    ring.applied();
  }
  ring.stop();
  reading.join();
  if (!ring.read_ok()) {
    if (taker) taker->finish();
    // Unreadable part-way: start values, as for a file that cannot be read.
    if (lines > 0) {
      DataInit();
      RGB = rgb;
    }
    return false;
  }
  if (taker) {
    if (EntN > 0) taker->publish_ready(*this);
    taker->finish();
  }
  MojiCode = encoding == TextEncoding::Utf8;
  return true;
}

}  // namespace tx58
