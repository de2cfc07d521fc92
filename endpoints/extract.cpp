#include "endpoints/extract.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>

#include "endpoints/detail/pipeline.h"
#include "platform/file.h"
#include "platform/memory.h"

namespace tx58 {

namespace {

using ld = long double;

constexpr ld kArcSweepTol = kTolerance;
constexpr ld kRingSweepTol = 1e-12L;
constexpr ld kTwoPi = 2 * std::numbers::pi_v<ld>;
static_assert(kTwoPi == 6.283185307179586477L);
constexpr int kAttrSkip = 4;  // set by a "z3" line before the entity
// Points are handed to the command writer in batches of this many.
constexpr std::size_t kBatch = 4096;
// Below this many candidates a second thread is not worth starting.
constexpr std::size_t kThreadedFrom = 16384;

void emit_point(TJGdata& jg, const T1pField& p, double, int) { jg.S_Ten(p.x, p.y); }
void emit_marker(TJGdata& jg, const T1pField& p, double bai, int cod) {
  jg.S_Mark(p.x, p.y, bai, 0, cod);
}

// Calls add(x, y) for every end point the records of Kind in d offer, in
// their order, when choices c treat the kind.
template <class Kind, class Add>
void offer_ends(const TJGdata& d, const GaibuChoices& c, Add&& add) {
  using T = Treated<Kind>;
  if (!(c.*T::choice)) return;
  const auto& a = Kind::records(d);
  for (std::size_t i = 0, n = Kind::held(d); i < n; ++i)
    if (T::is_offered(a[i])) T::for_each_end(a[i], add);
}

// Logs the end points the records of d offer for every treated kind but the
// lines, one log per treated kind in their order (the lines' stays empty):
// they wait there until their stage.
void log_later_ends(const TJGdata& d, const GaibuChoices& c,
                    std::array<CandidateLog, kTreatedKinds>& logs) {
  std::size_t k = 0;
  TreatedKinds::each([&](auto kind) {
    CandidateLog& log = logs[k++];
    if constexpr (!std::is_same_v<decltype(kind), LineKind>)
      offer_ends<decltype(kind)>(d, c, [&log](double x, double y) { log.add_point(x, y); });
  });
}

// The cores a run may use: threads, or with 0 every core but on two or fewer
// one, as threads there cost more than they save.
unsigned run_cores(unsigned threads) {
  if (threads != 0) return threads;
  const unsigned cores = usable_cores();
  return cores <= 2 ? 1 : cores;
}

class Run {
 public:
  // out receives the commands; without it the points are only collected.
  // Until prepare, points are found and kept but not yet written.
  Run(const TJGdata& jg, TJGdata* out, const GaibuChoices& c, const std::u16string& fn,
      FailedSave failed, const ProgressFn& progress)
      : jg_(jg), out_(out), c_(c), fn_(fn), failed_(failed), progress_(progress) {
    // cod = -(tm1 + 1); out-of-int values are left to S_Mark's clean-up.
    const long long cod = -(static_cast<long long>(c.tm1) + 1);
    cod_ = static_cast<int>(std::clamp<long long>(cod, INT_MIN, INT_MAX));
  }

  // Makes room for n more candidates and writes from now on: the points
  // found so far first, and with many points on a second thread.
  void prepare(std::size_t n) {
    drain();
    const auto found = static_cast<std::size_t>(points_.pnn);
    n += found;
    points_.reserve(n);
    // The list grows by whole blocks of 100 up to n points: with room for
    // them all it never moves, and a second thread may read it as it grows.
    const bool room = points_.pnt.capacity() >= (n + 99) / 100 * 100;
    if (out_ && room && n >= kThreadedFrom && std::thread::hardware_concurrency() > 1) {
      try {
        writer_ = std::make_unique<CommandWriter>(*out_, fn_, failed_, points_.pnt.data(), emit_,
                                                  c_.tm2, cod_, forget_, formatters_);
      } catch (const std::system_error&) {  // no thread to be had: write as we go
      }
    }
    writing_ = true;
    if (found == 0) return;
    if (writer_) {
      writer_->publish_ready(handed_ = found);
    } else if (out_) {
      for (std::size_t i = 0; i < found; ++i) emit_(*out_, points_.pnt[i], c_.tm2, cod_);
    }
  }
  // prepare for the candidates of the records held in jg.
  void prepare_all() { prepare(candidate_count()); }
  // Room for about n points found before prepare.
  void reserve_expected(std::size_t n) {
    try {
      points_.reserve(n);
    } catch (const std::bad_alloc&) {  // a file far larger than its points: grow as they come
    } catch (const std::length_error&) {
    }
  }
  // Nobody reads the command buffer after the run: its lines may go once
  // saved, and the points' lines may be written by that many more threads
  // without ever entering it.
  void drop_saved_lines(unsigned formatters) {
    forget_ = true;
    formatters_ = formatters;
  }


  // Every treated kind in turn, so that the points come as the answer has them.
  void run_stages() {
    TreatedKinds::each([&](auto kind) { run_stage(kind); });
  }

  // The same over logs, one per treated kind in their order, of the points
  // offered while the file was read.
  void run_stages(std::array<CandidateLog, kTreatedKinds>& logs) { replay_logs(logs, true); }

  // run_stages with the later kinds' end points worked out on side while the
  // lines' are searched (lines come first); those wait in logs until their
  // stage.
  void run_stages_beside(SideTask& side) {
    std::array<CandidateLog, kTreatedKinds> logs;
    side.start([this, &logs] { log_later_ends(jg_, c_, logs); });
    try {
      run_stage(LineKind{});
    } catch (...) {
      side.wait();
      throw;
    }
    side.wait();
    replay_logs(logs, false);
  }

  // Offers (x, y) as the next candidate.
  void add_point(double x, double y) {
    ring_.offer(points_, x, y, [this](const PrefetchRing::Candidate& p) { keep_if_new(p); });
  }

  // Candidates still waiting go first: a stage's text comes after the last
  // point of the stage before.
  void show_stage(std::u16string_view text) {
    drain();
    if (progress_) progress_(text);
  }

  // True when the answer file is being saved as the points are found.
  bool saving_while_finding() const { return writer_ != nullptr; }

  // The number of points; with saving_while_finding(), saved tells whether the file was saved.
  int finish(bool& saved) {
    drain();
    if (writer_) {
      writer_->publish_ready(static_cast<std::size_t>(points_.pnn));
      saved = writer_->finish();
      writer_.reset();
    }
    const int n = points_.pnn;
    points_.clear();
    return n;
  }

  // The points found, in their order.
  std::vector<T1pField> take_points() {
    drain();
    std::vector<T1pField> pts = std::move(points_.pnt);
    pts.resize(static_cast<std::size_t>(points_.pnn));
    points_.clear();
    return pts;
  }

 private:
  template <class Kind>
  void run_stage(Kind) {
    if (!Treated<Kind>::stage.empty()) show_stage(Treated<Kind>::stage);
    offer_ends<Kind>(jg_, c_, [this](double x, double y) { add_point(x, y); });
  }

  // Each log's candidates in its kind's stage, the lines' stage text too
  // unless it was shown already.
  void replay_logs(std::array<CandidateLog, kTreatedKinds>& logs, bool line_stage) {
    std::size_t k = 0;
    TreatedKinds::each([&](auto kind) {
      using T = Treated<decltype(kind)>;
      CandidateLog& log = logs[k++];
      if constexpr (std::is_same_v<decltype(kind), LineKind>) {
        if (!line_stage) return;
      }
      if (!T::stage.empty()) show_stage(T::stage);
      log.replay([this](double x, double y) { add_point(x, y); });
    });
  }

  // At most this many end points are offered: room for all of them up front
  // means the list is never copied to grow (a copy would briefly hold it twice).
  std::size_t candidate_count() const {
    std::size_t n = 0;
    TreatedKinds::each([&](auto kind) {
      using T = Treated<decltype(kind)>;
      if (c_.*T::choice) n += T::max_ends * kind.held(jg_);
    });
    return n;
  }

  void drain() {
    ring_.drain([this](const PrefetchRing::Candidate& p) { keep_if_new(p); });
  }

  void keep_if_new(const PrefetchRing::Candidate& p) {
    const double x = p.x, y = p.y;
    if (!points_.AddPnt(x, y, p.key) || !writing_) return;
    if (writer_) {
      const auto n = static_cast<std::size_t>(points_.pnn);
      if (n - handed_ >= kBatch) writer_->publish_ready(handed_ = n);
      return;
    }
    if (out_) emit_(*out_, T1pField{x, y, 0}, c_.tm2, cod_);
  }

  const TJGdata& jg_;
  TJGdata* const out_;
  const GaibuChoices& c_;
  const std::u16string& fn_;
  const FailedSave failed_;
  const ProgressFn& progress_;
  int cod_ = 0;
  bool writing_ = false;  // points found are written (prepare)
  bool forget_ = false;   // the answer's lines are let go of once saved
  unsigned formatters_ = 0;  // with forget_: threads that write the points' texts
  const CommandWriter::Emit emit_ = c_.stp == 0 ? emit_point : emit_marker;
  TEndPoints points_;
  PrefetchRing ring_;
  std::unique_ptr<CommandWriter> writer_;  // none: commands written as points are found
  std::size_t handed_ = 0;                 // points handed to the writer
};

}  // namespace

bool TEndPoints::AddPnt(double x, double y, const PointIndex::Key& k) {
  // The host cannot place a point at NaN or infinity.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  if (index_.size() != pnn) reindex();
  if (index_.contains(k, x, y, pnt.data())) return false;
  ++pnn;
  if (pnn % 100 == 1) {
    const auto len = static_cast<std::size_t>(pnn) + 99;
    if (pnt.data() != prepared_in_ || len > prepared_) {
      // Some 200 KB at a time, ahead of the zeros of the growth.
      if (pnt.data() != prepared_in_) prepared_ = pnt.size();
      const std::size_t to = std::max(len, prepared_ + 8192);
      if (len <= pnt.capacity()) prepare_elements(pnt, prepared_, to);
      prepared_in_ = pnt.data();
      prepared_ = to;
    }
    pnt.resize(len);
  }
  auto& p = pnt[static_cast<std::size_t>(pnn) - 1];
  p.x = x;
  p.y = y;
  index_.add_point(k, pnt.data());  // the index reads the points from the list
  return true;
}

void TEndPoints::reserve(std::size_t n) {
  // Whole blocks of 100, as the list grows by them.
  if (n > 0 && n < pnt.max_size() - 100) {
    pnt.reserve((n + 99) / 100 * 100);
    // Large pages for the points a drawing surely has (about every other
    // end point is shared; see the index below), not for the whole room.
    prefer_large_pages(pnt.data(), n / 2 * 9 / 10 * sizeof(T1pField));
  }
  if (index_.size() != pnn) reindex();
  // Outlines and chains share about every other end point: the index starts
  // with room for half, and grows only when a drawing shares fewer.
  index_.reserve(n / 2, pnt.data());
}

void TEndPoints::reindex() {
  // pnt and pnn are public: after a change behind the index's back, index
  // the list as it stands, never reading past it.
  pnn = std::clamp(pnn, 0, static_cast<int>(std::min<std::size_t>(pnt.size(), INT_MAX)));
  index_.clear();
  while (index_.size() < pnn) index_.add_point(pnt.data());
}

void TEndPoints::clear() {
  pnt = {};
  pnn = 0;
  prepared_in_ = nullptr;
  prepared_ = 0;
  index_.clear();
}

bool arc_sweep_skipped(double sa, double ea) {
  double d = static_cast<double>(static_cast<ld>(ea) - sa);
  // An infinite sweep would never leave the reduction below; it is not a
  // full turn, and a NaN sweep matches no test either.
  if (!std::isfinite(d)) return false;
  // The remainder equals what repeated steps of 360 reach, without one step per turn.
  d = std::fmod(d, 360.0);
  while (d < 0) d = static_cast<double>(static_cast<ld>(d) + 360.0L);
  while (d >= 360) d = static_cast<double>(static_cast<ld>(d) - 360.0L);
  return std::fabs(static_cast<ld>(d)) <= kArcSweepTol ||
         std::fabs(static_cast<ld>(d) - 360.0L) <= kArcSweepTol;
}

bool attr_skipped(const TJwwEntAttr& att) { return (att.Attr & kAttrSkip) != 0; }

double solid_end_angle(double sa, double da) {
  return static_cast<double>(static_cast<ld>(sa) + da);
}

bool ring_sweep_skipped(double da) {
  const ld a = std::fabs(static_cast<ld>(da));
  return a <= kRingSweepTol || std::fabs(a - kTwoPi) <= kRingSweepTol;
}

std::vector<T1pField> gaibu_points(const TJGdata& JG, const GaibuChoices& c) {
  const std::u16string no_file;
  const ProgressFn no_progress;
  Run run(JG, nullptr, c, no_file, FailedSave::Keep, no_progress);
  run.prepare_all();
  run.run_stages();
  return run.take_points();
}

namespace {

// The commands before the points: the host's current layer, the chosen colour.
void write_head(TJGdata& JG, const GaibuChoices& c) {
  if (JG.Zusun) JG.SendMem(u"bz");
  JG.S_LGrp(JG.CurLGrp);
  JG.S_Lay(JG.CurLay);
  JG.S_Col(c.col, 1);
  JG.S_PCol(c.col, 1);
  JG.S_Ltp(1, 0);
  JG.S_Wid(0);
}

GaibuResult finish_run(TJGdata& JG, Run& run, const std::u16string& fn, FailedSave failed) {
  GaibuResult result;
  if (run.saving_while_finding()) {
    run.show_stage(kStageSave);
    result.points = run.finish(result.saved);
  } else {
    result.points = run.finish(result.saved);
    run.show_stage(kStageSave);
    result.saved = JG.SaveTempFile(fn, {}, failed);
  }
  return result;
}

// Takes the end points of each batch of records read: the lines' at once,
// as their stage comes first, the other kinds' kept until the end of the read.
class StreamSink final : public TJGdata::RecordSink {
 public:
  // side: the other kinds' end points are worked out on a thread of their own
  // while the lines' are searched.
  StreamSink(Run& run, const GaibuChoices& c, bool side) : run_(run), c_(c) {
    if (side) {
      try {
        side_.emplace();
      } catch (const std::system_error&) {  // no thread to be had: one after the other
      }
    }
  }

  void Take(const TJGdata& batch) override {
    if (!side_) {
      Lines(batch);
      find_other_ends(batch);
      return;
    }
    side_->start([this, &batch] { find_other_ends(batch); });
    try {
      Lines(batch);
    } catch (...) {
      side_->wait();
      throw;
    }
    side_->wait();
  }

  // The points waiting, one log per treated kind in their order (none for lines).
  std::array<CandidateLog, kTreatedKinds>& waiting_logs() { return logs_; }

  // Candidates not yet taken.
  std::size_t waiting_count() const {
    std::size_t n = 0;
    for (const auto& log : logs_) n += log.size();
    return n;
  }

 private:
  void Lines(const TJGdata& batch) {
    offer_ends<LineKind>(batch, c_, [this](double x, double y) { run_.add_point(x, y); });
  }
  void find_other_ends(const TJGdata& batch) { log_later_ends(batch, c_, logs_); }

  Run& run_;
  const GaibuChoices& c_;
  std::array<CandidateLog, kTreatedKinds> logs_;
  std::optional<SideTask> side_;  // last: its thread goes before the logs
};

}  // namespace

GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed) {
  write_head(JG, c);
  // JG is both the input and the output: the stages read only its entity
  // arrays, the command writer (on a second thread, see CommandWriter) only
  // its command buffer and writer state.
  Run run(JG, &JG, c, fn, failed, progress);
  run.prepare_all();
  run.run_stages();
  return finish_run(JG, run, fn, failed);
}

GaibuResult run_gaibu_answer_only(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                                  const ProgressFn& progress, FailedSave failed,
                                  unsigned threads) {
  write_head(JG, c);
  Run run(JG, &JG, c, fn, failed, progress);
  const unsigned cores = run_cores(threads);
  // Nobody reads the buffer after: its lines go once saved, and the points'
  // texts are written in chunks beside each other (as in the runner).
  run.drop_saved_lines(std::min(cores - 1, 3U));
  run.prepare_all();
  // Either alone bought under 5 % at 10^6 entities (the writer's thread, then
  // the search, stays the bound); together the work after OK went from 0.094 s
  // to 0.067 s (medians of 11 runs).
  std::optional<SideTask> side;
  if (cores > 1) {
    try {
      side.emplace();
    } catch (const std::system_error&) {  // no thread to be had: one after the other
    }
  }
  if (side) {
    run.run_stages_beside(*side);
  } else {
    run.run_stages();
  }
  return finish_run(JG, run, fn, failed);
}

GaibuResult run_gaibu_file(const std::u16string& in, const GaibuChoices& c,
                         const std::u16string& fn, const ProgressFn& progress, FailedSave failed,
                         bool& read, unsigned threads) {
  TJGdata jg;
  Run run(jg, &jg, c, fn, failed, progress);
  // Room for the points of a drawing like a building plan, some 24 bytes
  // of input for each end point offered; the holes of a sparse file hold none.
  run.reserve_expected(static_cast<std::size_t>(file_stored_size_of(in) / 24));
  // The answer's lines are only needed until they are in the file. On every
  // core their number texts are written in chunks beside each other.
  // Two cores do no better than the plain run (0.28 s against 0.27 s at
  // 10^6 entities, pinned): the plain run, with its writer thread, there.
  const unsigned cores = run_cores(threads);
  run.drop_saved_lines(std::min(cores - 1, 3U));
  StreamSink sink(run, c, cores > 1);
  // 0 still lets the reader read a small file plainly.
  read = jg.OpenTempFile(in, sink, cores == 1 ? 1 : threads);
  if (!read) return {};
  jg.S_Init();
  write_head(jg, c);
  // The points found so far are written first, then the later stages.
  run.prepare(sink.waiting_count());
  run.run_stages(sink.waiting_logs());
  return finish_run(jg, run, fn, failed);
}

}  // namespace tx58
