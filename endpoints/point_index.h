// The index that tells whether an end point repeats an earlier one: points
// within 1e-10 in x and in y are one.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace tx58 {

// One collected end point; mode stays 0.
struct T1pField {
  double x = 0, y = 0;
  int mode = 0;
};

// Finds earlier points within 1e-10 in x and in y, the differences formed in
// long double, in expected constant time per query. Gives exactly the answers
// of comparing with every earlier point: a NaN or infinite coordinate never
// matches (inf - inf is NaN), and coordinates of any magnitude are kept apart
// without overflow. The points themselves are held by the caller in one
// array; no point is added that an earlier one already matches.
//
// No file can make it slow: where a point sits in the table depends on a
// secret drawn from the operating system's random source once per process,
// so coordinates cannot be chosen to collide; and a point never sits more than
// kMaxProbe slots from where its search begins (one that would is kept beside
// the table, in a tree), so even keys aimed with the secret known cost
// kMaxProbe slots and a tree's depth per search, never the number of points.
class PointIndex {
 public:
  // The key of the hash that places cells in the table.
  struct Secret {
    std::uint64_t a = 0, b = 0;
  };
  // This process's secret, drawn as the program starts.
  static const Secret& process_secret();

  PointIndex() : PointIndex(process_secret()) {}
  // An index over the given secret (tests, to show the bound on chosen keys).
  explicit PointIndex(const Secret& s) : secret_(s) {}
  const Secret& secret() const { return secret_; }

  // True when one of the caller's points lies within the tolerance of (x, y):
  // pts[0 .. size() - 1] are the points added so far, and Add takes
  // pts[size()], which must be finite.
  bool contains(double x, double y, const T1pField* pts) const;
  void add_point(const T1pField* pts);

  // Where a point's search looks: worked out once per point and used for
  // prefetch, Contains and Add alike.
  struct Key {
    std::uint64_t own_x = 0, own_y = 0, other_x = 0, other_y = 0;
    std::uint64_t h = 0;  // hash of the own cell
    bool other_in_x = false, other_in_y = false;
    std::uint8_t exact = 0;  // bit 0: x keyed by value, bit 1: y
    bool finite = false;     // both coordinates
  };
  // The key under process_secret(), for the indexes made with it.
  static Key key_of(double x, double y);
  static Key key_of(double x, double y, const Secret& s);
  // As above, k being key_of(x, y, secret()), and for Add the key of pts[size()].
  bool contains(const Key& k, double x, double y, const T1pField* pts) const;
  void add_point(const Key& k, const T1pField* pts);
  // Makes room for n points; pts as for Add.
  void reserve(std::size_t n, const T1pField* pts);

  void clear();
  // Number of points kept.
  int size() const { return static_cast<int>(used_); }

  // The farthest a point in the table sits from the slot its search begins
  // at (at most kMaxProbe - 1), and how many points are kept beside the table.
  static constexpr std::size_t kMaxProbe = 128;
  std::size_t longest_probe() const { return longest_; }
  std::size_t spilled_count() const { return spill_.size(); }

  // Where the search for (x, y) will begin, for fetching that memory a few
  // queries early (prefetch, then prefetch_point over the caller's points). Only the
  // memory is fetched: every answer stays the same with or without them.
  struct Probe {
    std::size_t slot = 0;
    std::uint8_t tag = 0;  // 0: nothing to fetch
  };
  Probe prefetch(const Key& k) const;
  void prefetch_point(const Probe& p, const T1pField* pts) const;

  // Both coordinates of p and q differ by at most 1e-10 (long double, NaN never).
  static bool within_tolerance(double px, double py, double qx, double qy);

 private:
  // A cell of the grid, or one coordinate value where it is keyed by value.
  struct Cell {
    std::uint64_t x = 0, y = 0;
    std::uint8_t exact = 0;
    friend auto operator<=>(const Cell&, const Cell&) = default;
  };

  // Open addressing, one slot per point, linear probing from the slot its
  // cell hashes to; the table grows by half when 7/8 full. tags_[i] is 0 for
  // an empty slot, else a few bits of the cell's hash, so that most slots of
  // other cells are passed over without looking at their points; ids_[i] is
  // the point's position in the array. A point whose kMaxProbe slots from its
  // start are all taken goes to spill_ instead, and its start is marked in
  // spilled_; slots are never emptied, so a search that meets an empty slot
  // within them need not look there.
  static std::uint64_t hash_at(std::uint64_t kx, std::uint64_t ky, std::uint8_t exact,
                              const Secret& s);
  std::size_t home_slot(std::uint64_t h) const;
  bool cell_contains(std::uint64_t h, std::uint64_t kx, std::uint64_t ky, std::uint8_t exact,
                    double x, double y, const T1pField* pts) const;
  // Contains for the cells beside the own one (a coordinate near a border).
  bool neighbours_contain(const Key& k, double x, double y, const T1pField* pts) const;
  // The same for the points of c beside the table; home is where its search began.
  bool spill_contains(std::size_t home, const Cell& c, double x, double y,
                     const T1pField* pts) const;
  void place(const Key& k, std::int32_t id);
  void grow_table(const T1pField* pts, std::size_t slots);

  Secret secret_;
  std::size_t slots_ = 0;           // where searches begin: tags_[0 .. slots_ - 1]
  std::vector<std::uint8_t> tags_;  // slots_ + kMaxProbe - 1, at most 7/8 slots_ used
  std::vector<std::int32_t> ids_;
  std::size_t used_ = 0;
  std::size_t longest_ = 0;
  std::multimap<Cell, std::int32_t> spill_;
  std::vector<std::uint64_t> spilled_;  // a bit per home slot, once anything spilled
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
  [[deprecated("use key_of")]] static decltype(auto) KeyOf(A&&... a) {
    return key_of(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use process_secret")]] static decltype(auto) RunSecret(A&&... a) {
    return process_secret(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use within_tolerance")]] static decltype(auto) Near(A&&... a) {
    return within_tolerance(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use longest_probe")]] decltype(auto) LongestProbe(A&&... a) const {
    return longest_probe(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use spilled_count")]] decltype(auto) Spilled(A&&... a) const {
    return spilled_count(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use contains")]] decltype(auto) Contains(A&&... a) const {
    return contains(static_cast<A&&>(a)...);
  }
  template <class... A>
  [[deprecated("use add_point")]] decltype(auto) Add(A&&... a) {
    return add_point(static_cast<A&&>(a)...);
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

}  // namespace tx58
