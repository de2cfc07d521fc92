#include "endpoints/extract.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>

#include "endpoints/pipeline.h"
#include "platform/file.h"
#include "platform/memory.h"

namespace tx58 {

namespace {

using ld = long double;

constexpr ld kArcSweepTol = 1e-10L;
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
void OfferedEnds(const TJGdata& d, const GaibuChoices& c, Add&& add) {
  using T = Treated<Kind>;
  if (!(c.*T::choice)) return;
  const auto& a = Kind::records(d);
  for (std::size_t i = 0, n = Kind::held(d); i < n; ++i)
    if (T::Offered(a[i])) T::Ends(a[i], add);
}

class Run {
 public:
  // out receives the commands; without it the points are only collected.
  // Until Prepare, points are found and kept but not yet written.
  Run(const TJGdata& jg, TJGdata* out, const GaibuChoices& c, const std::u16string& fn,
      FailedSave failed, const ProgressFn& progress)
      : jg_(jg), out_(out), c_(c), fn_(fn), failed_(failed), progress_(progress) {
    // cod = -(tm1 + 1); out-of-int values are left to S_Mark's clean-up.
    const long long cod = -(static_cast<long long>(c.tm1) + 1);
    cod_ = static_cast<int>(std::clamp<long long>(cod, INT_MIN, INT_MAX));
  }

  // Makes room for n more candidates and writes from now on: the points
  // found so far first, and with many points on a second thread.
  void Prepare(std::size_t n) {
    Drain();
    const auto found = static_cast<std::size_t>(points_.pnn);
    n += found;
    points_.Reserve(n);
    // The list grows by whole blocks of 100 up to n points: with room for
    // them all it never moves, and a second thread may read it as it grows.
    const bool room = points_.pnt.capacity() >= (n + 99) / 100 * 100;
    if (out_ && room && n >= kThreadedFrom && std::thread::hardware_concurrency() > 1) {
      try {
        writer_ = std::make_unique<CommandWriter>(*out_, fn_, failed_, points_.pnt.data(), emit_,
                                                  c_.tm2, cod_, forget_);
      } catch (const std::system_error&) {  // no thread to be had: write as we go
      }
    }
    writing_ = true;
    if (found == 0) return;
    if (writer_) {
      writer_->Hand(handed_ = found);
    } else if (out_) {
      for (std::size_t i = 0; i < found; ++i) emit_(*out_, points_.pnt[i], c_.tm2, cod_);
    }
  }
  // Prepare for the candidates of the records held in jg.
  void PrepareAll() { Prepare(Candidates()); }
  // Room for about n points found before Prepare.
  void Expect(std::size_t n) {
    try {
      points_.Reserve(n);
    } catch (const std::bad_alloc&) {  // a file far larger than its points: grow as they come
    } catch (const std::length_error&) {
    }
  }
  // Nobody reads the command buffer after the run: its lines may go once saved.
  void Forget() { forget_ = true; }


  // Every treated kind in turn, so that the points come as the answer has them.
  void Stages() {
    TreatedKinds::each([&](auto kind) { Stage(kind); });
  }

  // The same over logs, one per treated kind in their order, of the points
  // offered while the file was read.
  void Stages(std::array<CandidateLog, kTreatedKinds>& logs) {
    std::size_t k = 0;
    TreatedKinds::each([&](auto kind) {
      using T = Treated<decltype(kind)>;
      if (!T::stage.empty()) Show(T::stage);
      logs[k++].Take([this](double x, double y) { Add(x, y); });
    });
  }

  // Offers (x, y) as the next candidate.
  void Add(double x, double y) {
    ring_.Offer(points_, x, y, [this](const PrefetchRing::Candidate& p) { Take(p); });
  }

  // Candidates still waiting go first: a stage's text comes after the last
  // point of the stage before.
  void Show(std::u16string_view text) {
    Drain();
    if (progress_) progress_(text);
  }

  // True when the answer file is being saved as the points are found.
  bool Saving() const { return writer_ != nullptr; }

  // The number of points; with Saving(), saved tells whether the file was saved.
  int Finish(bool& saved) {
    Drain();
    if (writer_) {
      writer_->Hand(static_cast<std::size_t>(points_.pnn));
      saved = writer_->Finish();
      writer_.reset();
    }
    const int n = points_.pnn;
    points_.Clear();
    return n;
  }

  // The points found, in their order.
  std::vector<T1pField> Points() {
    Drain();
    std::vector<T1pField> pts = std::move(points_.pnt);
    pts.resize(static_cast<std::size_t>(points_.pnn));
    points_.Clear();
    return pts;
  }

 private:
  template <class Kind>
  void Stage(Kind) {
    if (!Treated<Kind>::stage.empty()) Show(Treated<Kind>::stage);
    OfferedEnds<Kind>(jg_, c_, [this](double x, double y) { Add(x, y); });
  }

  // At most this many end points are offered: room for all of them up front
  // means the list is never copied to grow (a copy would briefly hold it twice).
  std::size_t Candidates() const {
    std::size_t n = 0;
    TreatedKinds::each([&](auto kind) {
      using T = Treated<decltype(kind)>;
      if (c_.*T::choice) n += T::most * kind.held(jg_);
    });
    return n;
  }

  void Drain() {
    ring_.Drain([this](const PrefetchRing::Candidate& p) { Take(p); });
  }

  void Take(const PrefetchRing::Candidate& p) {
    const double x = p.x, y = p.y;
    if (!points_.AddPnt(x, y, p.key) || !writing_) return;
    if (writer_) {
      const auto n = static_cast<std::size_t>(points_.pnn);
      if (n - handed_ >= kBatch) writer_->Hand(handed_ = n);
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
  bool writing_ = false;  // points found are written (Prepare)
  bool forget_ = false;   // the answer's lines are let go of once saved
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
  if (index_.size() != pnn) Reindex();
  if (index_.Contains(k, x, y, pnt.data())) return false;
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
  index_.Add(k, pnt.data());  // the index reads the points from the list
  return true;
}

void TEndPoints::Reserve(std::size_t n) {
  // Whole blocks of 100, as the list grows by them.
  if (n > 0 && n < pnt.max_size() - 100) {
    pnt.reserve((n + 99) / 100 * 100);
    // Large pages for the points a drawing surely has (about every other
    // end point is shared; see the index below), not for the whole room.
    prefer_large_pages(pnt.data(), n / 2 * 9 / 10 * sizeof(T1pField));
  }
  if (index_.size() != pnn) Reindex();
  // Outlines and chains share about every other end point: the index starts
  // with room for half, and grows only when a drawing shares fewer.
  index_.Reserve(n / 2, pnt.data());
}

void TEndPoints::Reindex() {
  // pnt and pnn are public: after a change behind the index's back, index
  // the list as it stands, never reading past it.
  pnn = std::clamp(pnn, 0, static_cast<int>(std::min<std::size_t>(pnt.size(), INT_MAX)));
  index_.Clear();
  while (index_.size() < pnn) index_.Add(pnt.data());
}

void TEndPoints::Clear() {
  pnt = {};
  pnn = 0;
  prepared_in_ = nullptr;
  prepared_ = 0;
  index_.Clear();
}

bool ArcSweepSkipped(double sa, double ea) {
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

bool AttrSkipped(const TJwwEntAttr& att) { return (att.Attr & kAttrSkip) != 0; }

double SolidEndAngle(double sa, double da) {
  return static_cast<double>(static_cast<ld>(sa) + da);
}

bool RingSweepSkipped(double da) {
  const ld a = std::fabs(static_cast<ld>(da));
  return a <= kRingSweepTol || std::fabs(a - kTwoPi) <= kRingSweepTol;
}

std::vector<T1pField> GaibuPoints(const TJGdata& JG, const GaibuChoices& c) {
  const std::u16string no_file;
  const ProgressFn no_progress;
  Run run(JG, nullptr, c, no_file, FailedSave::Keep, no_progress);
  run.PrepareAll();
  run.Stages();
  return run.Points();
}

namespace {

// The commands before the points: the host's current layer, the chosen colour.
void WriteHead(TJGdata& JG, const GaibuChoices& c) {
  if (JG.Zusun) JG.SendMem(u"bz");
  JG.S_LGrp(JG.CurLGrp);
  JG.S_Lay(JG.CurLay);
  JG.S_Col(c.col, 1);
  JG.S_PCol(c.col, 1);
  JG.S_Ltp(1, 0);
  JG.S_Wid(0);
}

GaibuResult Conclude(TJGdata& JG, Run& run, const std::u16string& fn, FailedSave failed) {
  GaibuResult result;
  if (run.Saving()) {
    run.Show(kStageSave);
    result.points = run.Finish(result.saved);
  } else {
    result.points = run.Finish(result.saved);
    run.Show(kStageSave);
    result.saved = JG.SaveTempFile(fn, {}, failed);
  }
  return result;
}

// Takes the end points of each batch of records read: the lines' at once,
// as their stage comes first, the other kinds' kept until the end of the read.
class StreamSink final : public TJGdata::RecordSink {
 public:
  StreamSink(Run& run, const GaibuChoices& c) : run_(run), c_(c) {}

  void Take(const TJGdata& batch) override {
    OfferedEnds<LineKind>(batch, c_, [this](double x, double y) { run_.Add(x, y); });
    std::size_t k = 0;
    TreatedKinds::each([&](auto kind) {
      CandidateLog& log = logs_[k++];
      if constexpr (!std::is_same_v<decltype(kind), LineKind>)
        OfferedEnds<decltype(kind)>(batch, c_, [&log](double x, double y) { log.Add(x, y); });
    });
  }

  // The points waiting, one log per treated kind in their order (none for lines).
  std::array<CandidateLog, kTreatedKinds>& Logs() { return logs_; }

  // Candidates not yet taken.
  std::size_t Waiting() const {
    std::size_t n = 0;
    for (const auto& log : logs_) n += log.size();
    return n;
  }

 private:
  Run& run_;
  const GaibuChoices& c_;
  std::array<CandidateLog, kTreatedKinds> logs_;
};

}  // namespace

GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed) {
  WriteHead(JG, c);
  // JG is both the input and the output: the stages read only its entity
  // arrays, the command writer (on a second thread, see CommandWriter) only
  // its command buffer and writer state.
  Run run(JG, &JG, c, fn, failed, progress);
  run.PrepareAll();
  run.Stages();
  return Conclude(JG, run, fn, failed);
}

GaibuResult RunGaibuFile(const std::u16string& in, const GaibuChoices& c,
                         const std::u16string& fn, const ProgressFn& progress, FailedSave failed,
                         bool& read) {
  TJGdata jg;
  Run run(jg, &jg, c, fn, failed, progress);
  // Room for the points of a drawing like a building plan, some 24 bytes
  // of input for each end point offered; the holes of a sparse file hold none.
  run.Expect(static_cast<std::size_t>(file_stored_size_of(in) / 24));
  run.Forget();  // the answer's lines are only needed until they are in the file
  StreamSink sink(run, c);
  read = jg.OpenTempFile(in, sink);
  if (!read) return {};
  jg.S_Init();
  WriteHead(jg, c);
  // The points found so far are written first, then the later stages.
  run.Prepare(sink.Waiting());
  run.Stages(sink.Logs());
  return Conclude(jg, run, fn, failed);
}

}  // namespace tx58
