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

namespace tx58 {

// One collected end point; mode stays 0.
struct T1pField {
  double x = 0, y = 0;
  int mode = 0;
};

using ProgressFn = std::function<void(std::u16string_view)>;  // stage texts; may be empty

struct GaibuResult {
  int points = 0;      // distinct end points emitted
  bool saved = false;  // SaveTempFile succeeded
};

// Finds earlier points within 1e-10 in x and in y, the differences formed in
// long double, in expected constant time per query. Gives exactly the answers
// of comparing with every earlier point: a NaN or infinite coordinate never
// matches (inf - inf is NaN), and coordinates of any magnitude are kept apart
// without overflow. The points themselves are either kept by the index
// (Insert) or held by the caller in one array (Add), never both.
class PointIndex {
 public:
  // True when an inserted point lies within the tolerance of (x, y).
  bool Contains(double x, double y) const { return Contains(x, y, own_.data()); }
  // Adds (x, y) for later queries; a point that can never match is not kept.
  void Insert(double x, double y);

  // The same over the caller's points: pts[0 .. size() - 1] are the points
  // added so far, and Add takes pts[size()], which must be finite.
  bool Contains(double x, double y, const T1pField* pts) const;
  void Add(const T1pField* pts);

  // Where a point's search looks: worked out once per point and used for
  // Ahead, Contains and Add alike.
  struct Key {
    std::uint64_t own_x = 0, own_y = 0, other_x = 0, other_y = 0;
    std::uint64_t h = 0;  // hash of the own cell
    bool other_in_x = false, other_in_y = false;
    std::uint8_t exact = 0;  // bit 0: x keyed by value, bit 1: y
    bool finite = false;     // both coordinates
  };
  static Key KeyOf(double x, double y);
  // As above, k being KeyOf(x, y), and for Add the key of pts[size()].
  bool Contains(const Key& k, double x, double y, const T1pField* pts) const;
  void Add(const Key& k, const T1pField* pts);
  // Makes room for n points; pts as for Add.
  void Reserve(std::size_t n, const T1pField* pts);

  void Clear();
  // Number of points kept.
  int size() const { return static_cast<int>(used_); }

  // Where the search for (x, y) will begin, for fetching that memory a few
  // queries early (Ahead, then AheadPoint over the caller's points). Only the
  // memory is fetched: every answer stays the same with or without them.
  struct Probe {
    std::size_t slot = 0;
    std::uint8_t tag = 0;  // 0: nothing to fetch
  };
  Probe Ahead(const Key& k) const;
  void AheadPoint(const Probe& p, const T1pField* pts) const;

  // Both coordinates of p and q differ by at most 1e-10 (long double, NaN never).
  static bool Near(double px, double py, double qx, double qy);

 private:
  // Open addressing, one slot per point, linear probing from the slot its
  // cell hashes to; the table grows by half when 7/8 full. tags_[i] is 0 for an empty slot, else a few bits of the
  // cell's hash, so that most slots of other cells are passed over without
  // looking at their points; ids_[i] is the point's position in the array.
  static std::uint64_t HashAt(std::uint64_t kx, std::uint64_t ky, std::uint8_t exact);
  std::size_t Home(std::uint64_t h) const;
  bool CellContains(std::uint64_t h, double x, double y, const T1pField* pts) const;
  void Place(std::uint64_t h, std::int32_t id);
  void Grow(const T1pField* pts, std::size_t slots);

  std::vector<std::uint8_t> tags_;  // at most 7/8 used
  std::vector<std::int32_t> ids_;
  std::size_t used_ = 0;
  std::vector<T1pField> own_;  // the points of Insert
};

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

// The points a run with choices c emits, in the answer's order; writes nothing.
std::vector<T1pField> GaibuPoints(const TJGdata& JG, const GaibuChoices& c);

// Appends the answer to JG's command buffer (JG already read and S_Init done
// by the caller) and writes it over fn with SaveTempFile; saved tells whether
// that succeeded. After a failed save the old file at fn is removed (the
// dialog's rule, so that the host does not read its selection back) or,
// with FailedSave::Keep, left as it was.
GaibuResult RunGaibuProc(TJGdata& JG, const GaibuChoices& c, const std::u16string& fn,
                         const ProgressFn& progress, FailedSave failed = FailedSave::Remove);

// RunGaibuProc for the file at in, read a batch of records at a time: only the
// end points of the chosen kinds are kept, and the points of lines are
// searched on a second thread while the file is read. The answer is exactly
// RunGaibuProc's after load_input. read tells whether in could be read; when
// it could not, nothing is written.
GaibuResult RunGaibuFile(const std::u16string& in, const GaibuChoices& c,
                         const std::u16string& fn, const ProgressFn& progress, FailedSave failed,
                         bool& read);

}  // namespace tx58
