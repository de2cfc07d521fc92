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
#include "choices.h"
#include "point_index.h"

namespace tx58 {

using ProgressFn = std::function<void(std::u16string_view)>;  // stage texts; may be empty

struct GaibuResult {
  int points = 0;      // distinct end points emitted
  bool saved = false;  // SaveTempFile succeeded
};

// The end points of one run, in the order found (pnt/pnn: the list grows in
// blocks of 100 elements; elements past pnn are zero).
class TEndPoints {
 public:
  std::vector<T1pField> pnt;
  int pnn = 0;

  // Stores (x, y) and returns true, unless x or y is not finite or an earlier
  // point lies within 1e-10 of it in x and in y.
  bool AddPnt(double x, double y) { return AddPnt(x, y, PointIndex::key_of(x, y)); }
  // The same with k = PointIndex::key_of(x, y).
  bool AddPnt(double x, double y, const PointIndex::Key& k);
  // Fetches the memory AddPnt will look at, a few calls ahead of it.
  PointIndex::Probe prefetch(const PointIndex::Key& k) const { return index_.prefetch(k); }
  void prefetch_point(const PointIndex::Probe& p) const { index_.prefetch_point(p, pnt.data()); }
  // Empties the list and releases its storage.
  void clear();
  // Makes room for n points without changing the list.
  void reserve(std::size_t n);

 private:
  void reindex();
  PointIndex index_;  // over pnt[0 .. pnn - 1]
  // pnt's storage is brought in up to this element while it stays in place.
  const T1pField* prepared_in_ = nullptr;
  std::size_t prepared_ = 0;
  // ---- 1.1.0 spellings (deprecated; kept for one release)
 public:
  template <class... A>
  [[deprecated("use prefetch_point")]] decltype(auto) AheadPoint(A&&... a) const {
    return prefetch_point(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use prefetch")]] decltype(auto) Ahead(A&&... a) const {
    return prefetch(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use clear")]] decltype(auto) Clear(A&&... a) {
    return clear(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use reserve")]] decltype(auto) Reserve(A&&... a) {
    return reserve(static_cast<A&&>(a)...);
  }
  // ---- end of the 1.1.0 spellings
};

// The points a run with choices c emits, in the answer's order; writes nothing.
std::vector<T1pField> gaibu_points(const TJGdata& JG, const GaibuChoices& c);

// Appends the answer to JG's command buffer (JG already read and S_Init done
// by the caller) and writes it over fn with SaveTempFile; saved tells whether
// that succeeded. After a failed save the old file at fn is removed (the
// dialog's rule, so that the host does not read its selection back) or,
// with FailedSave::Keep, left as it was.
GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed = FailedSave::Remove);

// RunGaibuProc for a JG whose command buffer nobody reads after it (the
// dialog's, dropped once the answer is saved): the same bytes in the file,
// but the buffer's lines are let go of once saved and the points' lines never
// enter it. threads 1: the plain run on one thread (beside the writer's); else
// up to that many threads (0: every core).
GaibuResult run_gaibu_answer_only(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                                  const ProgressFn& progress, FailedSave failed = FailedSave::Remove,
                                  unsigned threads = 0);

// RunGaibuProc for the file at in, read a batch of records at a time: only the
// end points of the chosen kinds are kept; with threads to spare, the lines'
// points are searched on a thread of their own while the file is read. The answer is exactly
// RunGaibuProc's after load_input. read tells whether in could be read; when
// it could not, nothing is written. threads 1: the plain run on one thread
// (beside the writer's); else up to that many threads (0: every core), the
// same bytes.
GaibuResult run_gaibu_file(const std::u16string& in, const GaibuChoices& c,
                         const std::u16string& fn, const ProgressFn& progress, FailedSave failed,
                         bool& read, unsigned threads = 0);

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
