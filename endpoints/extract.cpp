#include "endpoints/extract.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "geometry/geometry.h"
#include "platform/memory.h"

namespace tx58 {

namespace {

using ld = long double;

constexpr ld kArcSweepTol = 1e-10L;
constexpr ld kRingSweepTol = 1e-12L;
constexpr ld kTwoPi = 6.283185307179586477L;
constexpr int kAttrSkip = 4;  // set by a "z3" line before the entity
// Points are handed to the command writer in batches of this many.
constexpr std::size_t kBatch = 4096;
// Below this many candidates a second thread is not worth starting.
constexpr std::size_t kThreadedFrom = 16384;

// Writes the commands of accepted points on a second thread while the caller
// goes on finding points, and saves the answer file as the lines come. The
// points are read from the caller's list, which must not move while the
// writer runs; each batch is final once handed over, and the commands go out
// in the list's order.
class CommandWriter {
 public:
  using Emit = void (*)(TJGdata&, const T1pField&, double, int);

  CommandWriter(TJGdata& jg, const std::u16string& fn, FailedSave failed, const T1pField* pts,
                Emit emit, double bai, int cod)
      : jg_(jg), fn_(fn), failed_(failed), pts_(pts), emit_(emit), bai_(bai), cod_(cod),
        thread_([this] { Work(); }) {}
  CommandWriter(const CommandWriter&) = delete;
  CommandWriter& operator=(const CommandWriter&) = delete;
  // Leaving without Finish (the caller failed): the writer stops where it
  // is, and the file at fn is left as it was.
  ~CommandWriter() { Join(true); }

  // pts[0 .. n) are final and may be written.
  void Hand(std::size_t n) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      if (error_) std::rethrow_exception(error_);
      ready_ = n;
    }
    cv_.notify_one();
  }

  // Waits until every point handed over is written and the file saved, and
  // answers whether it was; a failure of the writer is thrown here, on the
  // caller's thread.
  bool Finish() {
    Join(false);
    if (error_) std::rethrow_exception(error_);
    return saved_;
  }

 private:
  struct Stopped {};

  void Join(bool stop) {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_ = true;
      stop_ = stop;
    }
    cv_.notify_one();
    thread_.join();
  }

  // Writes the next points handed over; false once all are written.
  bool More() {
    std::size_t upto = 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return ready_ > next_ || done_; });
      if (stop_) throw Stopped{};
      upto = ready_;
    }
    if (next_ == upto) return false;  // done, and nothing left
    for (; next_ < upto; ++next_) emit_(jg_, pts_[next_], bai_, cod_);
    return true;
  }

  void Work() {
    try {
      saved_ = jg_.SaveTempFile(fn_, [this] { return More(); }, failed_);
    } catch (const Stopped&) {
    } catch (...) {
      const std::lock_guard<std::mutex> lock(m_);
      error_ = std::current_exception();
    }
  }

  TJGdata& jg_;
  const std::u16string& fn_;
  const FailedSave failed_;
  const T1pField* const pts_;
  const Emit emit_;
  const double bai_;
  const int cod_;
  std::size_t next_ = 0;  // the writer's own
  bool saved_ = false;    // read after the join
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t ready_ = 0;
  bool done_ = false, stop_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: starts once the rest is in place
};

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

  // Candidates still waiting go first: a stage's text comes after the last
  // point of the stage before.
  void Show(std::u16string_view text) {
    Drain();
    if (progress_) progress_(text);
  }

  void Lines() {
    Show(kStageLine);
    if (!c_.ch1) return;
    for (std::size_t i = 0; i < records_in(jg_.EntLine, jg_.EntLineN); ++i) {
      const auto& e = jg_.EntLine[i];
      if (AttrSkipped(e.att)) continue;
      Add(e.x1, e.y1);
      Add(e.x2, e.y2);
    }
  }

  void Arcs() {
    Show(kStageArc);
    if (!c_.ch2) return;
    for (std::size_t i = 0; i < records_in(jg_.EntArc, jg_.EntArcN); ++i) {
      const auto& e = jg_.EntArc[i];
      if (AttrSkipped(e.att) || ArcSweepSkipped(e.sa, e.ea)) continue;
      double x = 0, y = 0;
      EllipsePointDeg(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.sa);
      Add(x, y);
      EllipsePointDeg(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.ea);
      Add(x, y);
    }
  }

  void LinearSolids() {
    Show(kStageSld2);
    if (!c_.ch3) return;
    for (std::size_t i = 0; i < records_in(jg_.EntSld2, jg_.EntSld2N); ++i) {
      const auto& e = jg_.EntSld2[i];
      if (AttrSkipped(e.att)) continue;
      Add(e.x1, e.y1);
      Add(e.x2, e.y2);
    }
  }

  void Triangles() {
    Show(kStageSld3);
    if (!c_.ch4) return;
    for (std::size_t i = 0; i < records_in(jg_.EntSld3, jg_.EntSld3N); ++i) {
      const auto& e = jg_.EntSld3[i];
      if (AttrSkipped(e.att)) continue;
      Add(e.x1, e.y1);
      Add(e.x2, e.y2);
      Add(e.x3, e.y3);
    }
  }

  void Quadrilaterals() {
    Show(kStageSld4);
    if (!c_.ch4) return;
    for (std::size_t i = 0; i < records_in(jg_.EntSld4, jg_.EntSld4N); ++i) {
      const auto& e = jg_.EntSld4[i];
      if (AttrSkipped(e.att)) continue;
      Add(e.x1, e.y1);
      Add(e.x2, e.y2);
      Add(e.x3, e.y3);
      Add(e.x4, e.y4);
    }
  }

  // Circle solids (with_third) add the centre for fl 0 and the tangent
  // crossing for fl -1; circumference solids only their two arc ends.
  void ArcSolids(std::u16string_view text, bool chosen, const std::vector<TJwwEntSldC>& a,
                 int count, bool with_third) {
    Show(text);
    if (!chosen) return;
    for (std::size_t i = 0; i < records_in(a, count); ++i) {
      const auto& e = a[i];
      if (AttrSkipped(e.att) || e.fl == 100) continue;
      OuterEnds(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
      if (!with_third) continue;
      if (e.fl == 0) {
        Add(e.cx, e.cy);
      } else if (e.fl == -1) {
        double x = 0, y = 0;
        TangentCorner(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
        Add(x, y);
      }
    }
  }

  void Rings() {
    Show(kStageRing);
    if (!c_.ch7) return;
    for (std::size_t i = 0; i < records_in(jg_.EntSldO, jg_.EntSldON); ++i) {
      const auto& e = jg_.EntSldO[i];
      if (AttrSkipped(e.att) || RingSweepSkipped(e.da)) continue;
      OuterEnds(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
      OuterEnds(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da);
    }
    for (std::size_t i = 0; i < records_in(jg_.EntSldG, jg_.EntSldGN); ++i) {
      const auto& e = jg_.EntSldG[i];
      if (AttrSkipped(e.att) || RingSweepSkipped(e.da)) continue;
      OuterEnds(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
      if (e.ri == 0) {
        // The inner edge has shrunk to the centre; its flatness would be x/0.
        Add(e.cx, e.cy);
        Add(e.cx, e.cy);
        continue;
      }
      OuterEnds(e.cx, e.cy, e.ri, InnerFlatness(e.cr, e.ri, e.he), e.ka, e.sa, e.da);
    }
  }

  // At most this many end points are offered: room for all of them up front
  // means the list is never copied to grow (a copy would briefly hold it twice).
  std::size_t Candidates() const {
    std::size_t n = 0;
    if (c_.ch1) n += 2 * records_in(jg_.EntLine, jg_.EntLineN);
    if (c_.ch2) n += 2 * records_in(jg_.EntArc, jg_.EntArcN);
    if (c_.ch3) n += 2 * records_in(jg_.EntSld2, jg_.EntSld2N);
    if (c_.ch4) n += 3 * records_in(jg_.EntSld3, jg_.EntSld3N) + 4 * records_in(jg_.EntSld4, jg_.EntSld4N);
    if (c_.ch5) n += 3 * records_in(jg_.EntSldC, jg_.EntSldCN);
    if (c_.ch6) n += 2 * records_in(jg_.EntSldE, jg_.EntSldEN);
    if (c_.ch7) n += 4 * (records_in(jg_.EntSldO, jg_.EntSldON) + records_in(jg_.EntSldG, jg_.EntSldGN));
    return n;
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
  // The two ends of an elliptic arc from sa over da (radians).
  void OuterEnds(double cx, double cy, double r, double he, double ka, double sa, double da) {
    double x = 0, y = 0;
    EllipsePoint(x, y, cx, cy, r, he, ka, sa);
    Add(x, y);
    EllipsePoint(x, y, cx, cy, r, he, ka, SolidEndAngle(sa, da));
    Add(x, y);
  }

  // Candidates are taken in their order, each kAhead calls after it is
  // offered; in between, the memory its search will read is fetched (the
  // table slot early, the point that slot holds halfway), so that the
  // searches do not wait for memory one after another.
  void Add(double x, double y) {
    Pending& fresh = pending_[offered_ % kAhead];
    if (offered_ >= kAhead) Take(fresh);
    fresh.x = x;
    fresh.y = y;
    fresh.key = PointIndex::KeyOf(x, y);
    fresh.probe = points_.Ahead(fresh.key);
    if (offered_ >= kAhead / 2) points_.AheadPoint(pending_[(offered_ - kAhead / 2) % kAhead].probe);
    ++offered_;
  }

  // Takes every candidate still waiting.
  void Drain() {
    for (std::size_t k = offered_ > kAhead ? offered_ - kAhead : 0; k < offered_; ++k)
      Take(pending_[k % kAhead]);
    offered_ = 0;
  }

  struct Pending {
    double x = 0, y = 0;
    PointIndex::Key key;
    PointIndex::Probe probe;
  };

  void Take(const Pending& p) {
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
  std::unique_ptr<CommandWriter> writer_;  // none: commands written as points are found
  std::size_t handed_ = 0;                 // points handed to the writer

  static constexpr std::size_t kAhead = 16;
  std::array<Pending, kAhead> pending_{};
  std::size_t offered_ = 0;  // candidates offered since the last drain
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

// Stages in the run's order, so that the points come as the answer has them.
static void run_stages(Run& run, const TJGdata& JG, const GaibuChoices& c) {
  run.Lines();
  run.Arcs();
  run.LinearSolids();
  run.Triangles();
  run.Quadrilaterals();
  run.ArcSolids(kStageSldC, c.ch5, JG.EntSldC, JG.EntSldCN, true);
  run.ArcSolids(kStageSldE, c.ch6, JG.EntSldE, JG.EntSldEN, false);
  run.Rings();
}

std::vector<T1pField> GaibuPoints(const TJGdata& JG, const GaibuChoices& c) {
  const std::u16string no_file;
  const ProgressFn no_progress;
  Run run(JG, nullptr, c, no_file, FailedSave::Keep, no_progress);
  run_stages(run, JG, c);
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

  Run run(JG, &JG, c, fn, failed, progress);
  run_stages(run, JG, c);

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
