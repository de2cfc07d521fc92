#include "endpoints/extract.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <system_error>
#include <thread>

#include "endpoints/pipeline.h"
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

class Run {
 public:
  // out receives the commands; without it the points are only collected.
  Run(const TJGdata& jg, TJGdata* out, const GaibuChoices& c, const std::u16string& fn,
      FailedSave failed, const ProgressFn& progress)
      : jg_(jg), out_(out), c_(c), progress_(progress) {
    // cod = -(tm1 + 1); out-of-int values are left to S_Mark's clean-up.
    const long long cod = -(static_cast<long long>(c.tm1) + 1);
    cod_ = static_cast<int>(std::clamp<long long>(cod, INT_MIN, INT_MAX));
    const std::size_t n = Candidates();
    points_.Reserve(n);
    // The list grows by whole blocks of 100 up to n points: with room for
    // them all it never moves, and a second thread may read it as it grows.
    const bool room = points_.pnt.capacity() >= (n + 99) / 100 * 100;
    if (out_ && room && n >= kThreadedFrom && std::thread::hardware_concurrency() > 1) {
      try {
        writer_ = std::make_unique<CommandWriter>(*out_, fn, failed, points_.pnt.data(), emit_,
                                                  c_.tm2, cod_);
      } catch (const std::system_error&) {  // no thread to be had: write as we go
      }
    }
  }

  // Every treated kind in turn, so that the points come as the answer has them.
  void Stages() {
    TreatedKinds::each([&](auto kind) { Stage(kind); });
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
    using T = Treated<Kind>;
    if (!T::stage.empty()) Show(T::stage);
    if (!(c_.*T::choice)) return;
    const auto& a = Kind::records(jg_);
    const auto add = [this](double x, double y) { Add(x, y); };
    for (std::size_t i = 0, n = Kind::held(jg_); i < n; ++i)
      if (T::Offered(a[i])) T::Ends(a[i], add);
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

  void Add(double x, double y) {
    ring_.Offer(points_, x, y, [this](const PrefetchRing::Candidate& p) { Take(p); });
  }
  void Drain() {
    ring_.Drain([this](const PrefetchRing::Candidate& p) { Take(p); });
  }

  void Take(const PrefetchRing::Candidate& p) {
    const double x = p.x, y = p.y;
    if (!points_.AddPnt(x, y, p.key)) return;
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
  const ProgressFn& progress_;
  int cod_ = 0;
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
  run.Stages();
  return run.Points();
}

GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed) {
  if (JG.Zusun) JG.SendMem(u"bz");
  JG.S_LGrp(JG.CurLGrp);
  JG.S_Lay(JG.CurLay);
  JG.S_Col(c.col, 1);
  JG.S_PCol(c.col, 1);
  JG.S_Ltp(1, 0);
  JG.S_Wid(0);

  // JG is both the input and the output: the stages read only its entity
  // arrays, the command writer (on a second thread, see CommandWriter) only
  // its command buffer and writer state.
  Run run(JG, &JG, c, fn, failed, progress);
  run.Stages();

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

}  // namespace tx58
