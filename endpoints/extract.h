// The transformation of one run: the end points of the chosen entity kinds,
// each distinct point once, as point or point-marker commands on the host's
// current layer. No window: progress goes through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../exchange/jgdata.h"
#include "point_index.h"

namespace tx58 {

// The choices that drive one run (the dialog's ch1..ch7, stp, tm1, tm2, col).
struct GaibuChoices {
  bool ch1 = true, ch2 = true, ch3 = true, ch4 = true, ch5 = true, ch6 = true, ch7 = true;
  int stp = 0;       // 0 plain points, else point markers
  int tm1 = 0;       // marker kind index 0..6
  double tm2 = 1.0;  // marker scale
  int col = 0;       // colour list index 0..265
};

using ProgressFn = std::function<void(std::u16string_view)>;  // stage texts; may be empty

struct GaibuResult {
  int points = 0;      // distinct end points emitted
  bool saved = false;  // SaveTempFile succeeded
};

// The progress texts, in the order they are shown.
inline constexpr std::u16string_view kStageLine = u"線分データ参照中です";
inline constexpr std::u16string_view kStageArc = u"円弧・楕円データ参照中です";
inline constexpr std::u16string_view kStageSld2 = u"線形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSld3 = u"三角形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSld4 = u"四角形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSldC = u"円ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSldE = u"円周ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageRing = u"円環ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSave = u"ファイル生成中です";

// The end points of one run, in the order found (pnt/pnn: the list grows in
// blocks of 100 elements; elements past pnn are zero).
class TEndPoints {
 public:
  std::vector<T1pField> pnt;
  int pnn = 0;

  // Stores (x, y) and returns true, unless x or y is not finite or an earlier
  // point lies within 1e-10 of it in x and in y.
  bool AddPnt(double x, double y) { return AddPnt(x, y, PointIndex::KeyOf(x, y)); }
  // The same with k = PointIndex::KeyOf(x, y).
  bool AddPnt(double x, double y, const PointIndex::Key& k);
  // Fetches the memory AddPnt will look at, a few calls ahead of it.
  PointIndex::Probe Ahead(const PointIndex::Key& k) const { return index_.Ahead(k); }
  void AheadPoint(const PointIndex::Probe& p) const { index_.AheadPoint(p, pnt.data()); }
  // Empties the list and releases its storage.
  void Clear();
  // Makes room for n points without changing the list.
  void Reserve(std::size_t n);

 private:
  void Reindex();
  PointIndex index_;  // over pnt[0 .. pnn - 1]
  // pnt's storage is brought in up to this element while it stays in place.
  const T1pField* prepared_in_ = nullptr;
  std::size_t prepared_ = 0;
};

// True for an entity the run passes by: a "z3" line before it set bit 4.
bool AttrSkipped(const TJwwEntAttr& att);
// The end parameter angle sa + da of an arc-shaped solid, summed in long double.
double SolidEndAngle(double sa, double da);
// True when an arc from sa to ea (degrees) is a full circle or has no length.
bool ArcSweepSkipped(double sa, double ea);
// True when a ring solid's sweep da (radians) is a full turn or nothing.
bool RingSweepSkipped(double da);

// The points a run with choices c emits, in the answer's order; writes nothing.
std::vector<T1pField> GaibuPoints(const TJGdata& JG, const GaibuChoices& c);

// Appends the answer to JG's command buffer (JG already read and S_Init done
// by the caller) and writes it over fn with SaveTempFile; saved tells whether
// that succeeded. After a failed save the old file at fn is removed (the
// dialog's rule, so that the host does not read its selection back) or,
// with FailedSave::Keep, left as it was.
GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed = FailedSave::Remove);

}  // namespace tx58
