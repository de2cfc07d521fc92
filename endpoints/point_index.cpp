#if defined(_WIN32)
#define _CRT_RAND_S  // rand_s, before anything includes stdlib.h
#endif

#include "endpoints/point_index.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>

#if !defined(_WIN32)
#include <sys/random.h>

#include <cerrno>
#endif

#include "exchange/records.h"
#include "platform/memory.h"

namespace tx58 {

namespace {

// 1e-10 held in long double, as the comparison of every earlier point uses it.
constexpr long double kSamePoint = kTolerance;

// Cells are 2^-30 (about 9.3e-10) wide, a power of two so that v * 2^30 is
// exact. A match lies at most 1e-10 (0.108 cell) away, so only a coordinate
// within 1/8 cell of a border looks into the cell beyond it.
constexpr double kCellsPerUnit = 1073741824.0;
constexpr double kBorderBand = 0.125;
// From 2^31 on, distinct doubles lie at least 2^-22 apart: such a coordinate
// matches only its own value, so it is keyed by that value.
constexpr double kGridLimit = 2147483648.0;

// The cells of one coordinate that may hold a match.
struct CoordCells {
  std::uint64_t own = 0, other = 0;
  bool has_other = false;
  bool exact = false;  // keyed by value
};

CoordCells cells_of(double v) {
  CoordCells c;
  if (!(std::fabs(v) < kGridLimit)) {
    c.exact = true;
    c.own = std::bit_cast<std::uint64_t>(v);
    return c;
  }
  // Cells are shifted by half a cell, so that round coordinates (integers,
  // halves, ...) sit mid-cell and need one cell only: own = floor(s + 0.5).
  // s and floor(s) are exact; so is their difference r in [0, 1] except for
  // tiny negative s, where its rounding is far inside the band's margin.
  const double s = v * kCellsPerUnit;
  const double f = std::floor(s);
  const double r = s - f;
  const auto fi = static_cast<std::int64_t>(f);
  if (r >= 0.5) {  // own cell f + 1, r - 0.5 into it
    c.own = static_cast<std::uint64_t>(fi + 1);
    c.has_other = r - 0.5 < kBorderBand;
    c.other = c.own - 1;  // unsigned: wraps harmlessly
  } else {  // own cell f, r + 0.5 into it
    c.own = static_cast<std::uint64_t>(fi);
    c.has_other = r > 0.5 - kBorderBand;
    c.other = c.own + 1;
  }
  return c;
}

std::uint64_t mix(std::uint64_t z) {  // splitmix64's finaliser
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// 16 bytes from the operating system's random source; false if it gave none.
bool system_random(PointIndex::Secret& s) {
#if defined(_WIN32)
  std::uint64_t* const words[] = {&s.a, &s.b};
  for (std::uint64_t* w : words) {
    unsigned int hi = 0, lo = 0;
    if (rand_s(&hi) != 0 || rand_s(&lo) != 0) return false;
    *w = std::uint64_t{hi} << 32 | lo;
  }
  return true;
#else
  unsigned char* const at = reinterpret_cast<unsigned char*>(&s);
  std::size_t got = 0;
  while (got < sizeof s) {
    const ssize_t n = getrandom(at + got, sizeof s - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
#endif
}

PointIndex::Secret fresh_secret() {
  PointIndex::Secret s;
  if (system_random(s)) return s;
  // No random source: the clock and where the stack lies still differ from
  // run to run, and the probe bound holds whatever the secret.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  s.a = mix(static_cast<std::uint64_t>(now) ^ reinterpret_cast<std::uintptr_t>(&s));
  s.b = mix(s.a + 1);
  return s;
}

// Drawn before the program's other static objects are made, so that an index
// made by one of them has it too: every index and key of the process uses the
// same secret, without a check on each use.
#if defined(__GNUC__)
__attribute__((init_priority(101)))
#endif
const PointIndex::Secret run_secret = fresh_secret();

// Seven bits of the hash, the top one set: never 0, the mark of an empty slot.
std::uint8_t tag_of(std::uint64_t h) { return static_cast<std::uint8_t>(0x80 | (h & 0x7F)); }

// Replaces a table by one of n zeros; the old one goes first.
template <class T>
void fresh_table(std::vector<T>& t, std::size_t n) {
  t = {};
  t.reserve(n);
  prefer_large_pages(t);  // before the zeros touch it
  prepare_elements(t, 0, n);
  t.resize(n, T{0});
}

}  // namespace

bool PointIndex::within_tolerance(double px, double py, double qx, double qy) {
  return std::fabs(static_cast<long double>(px) - qx) <= kSamePoint &&
         std::fabs(static_cast<long double>(py) - qy) <= kSamePoint;
}

const PointIndex::Secret& PointIndex::process_secret() { return run_secret; }

std::uint64_t PointIndex::hash_at(std::uint64_t kx, std::uint64_t ky, std::uint8_t exact,
                                 const Secret& s) {
  // The secret enters before the two coordinates are folded together, and by
  // an addition as well as an exclusive or, so that which keys collide, and
  // which differences of keys do, depends on it.
  return mix((kx + s.b) ^ mix((ky ^ s.a) + exact));
}

std::size_t PointIndex::home_slot(std::uint64_t h) const {
  // The top half of the hash scaled to the table: any table size will do.
  return static_cast<std::size_t>(((h >> 32) * slots_) >> 32);
}

bool PointIndex::cell_contains(std::uint64_t h, std::uint64_t kx, std::uint64_t ky,
                              std::uint8_t exact, double x, double y,
                              const T1pField* pts) const {
  const std::uint8_t tag = tag_of(h);
  const std::size_t home = home_slot(h);
  for (std::size_t i = home; i < home + kMaxProbe; ++i) {
    if (tags_[i] == 0) return false;  // the cell's points all sit before it
    if (tags_[i] != tag) continue;    // another cell
    const T1pField& p = pts[static_cast<std::size_t>(ids_[i])];
    if (within_tolerance(p.x, p.y, x, y)) return true;
  }
  return !spilled_.empty() && spill_contains(home, Cell{kx, ky, exact}, x, y, pts);
}

bool PointIndex::spill_contains(std::size_t home, const Cell& c, double x, double y,
                               const T1pField* pts) const {
  if ((spilled_[home / 64] >> (home % 64) & 1) == 0) return false;  // none of this home
  const auto [from, to] = spill_.equal_range(c);
  for (auto it = from; it != to; ++it) {
    const T1pField& p = pts[static_cast<std::size_t>(it->second)];
    if (within_tolerance(p.x, p.y, x, y)) return true;
  }
  return false;
}

PointIndex::Key PointIndex::key_of(double x, double y) { return key_of(x, y, run_secret); }

PointIndex::Key PointIndex::key_of(double x, double y, const Secret& s) {
  Key k;
  // A NaN or infinite difference is never within the tolerance.
  if (!std::isfinite(x) || !std::isfinite(y)) return k;
  const CoordCells cx = cells_of(x);
  const CoordCells cy = cells_of(y);
  k.own_x = cx.own;
  k.own_y = cy.own;
  k.other_x = cx.other;
  k.other_y = cy.other;
  k.other_in_x = cx.has_other;
  k.other_in_y = cy.has_other;
  k.exact = static_cast<std::uint8_t>((cx.exact ? 1 : 0) | (cy.exact ? 2 : 0));
  k.h = hash_at(k.own_x, k.own_y, k.exact, s);
  k.finite = true;
  return k;
}

bool PointIndex::contains(double x, double y, const T1pField* pts) const {
  return contains(key_of(x, y, secret_), x, y, pts);
}

bool PointIndex::contains(const Key& k, double x, double y, const T1pField* pts) const {
  if (used_ == 0 || !k.finite) return false;
  if (cell_contains(k.h, k.own_x, k.own_y, k.exact, x, y, pts)) return true;
  return (k.other_in_x || k.other_in_y) && neighbours_contain(k, x, y, pts);
}

bool PointIndex::neighbours_contain(const Key& k, double x, double y, const T1pField* pts) const {
  const auto look = [&](std::uint64_t cx, std::uint64_t cy) {
    return cell_contains(hash_at(cx, cy, k.exact, secret_), cx, cy, k.exact, x, y, pts);
  };
  if (k.other_in_x && look(k.other_x, k.own_y)) return true;
  if (k.other_in_y && look(k.own_x, k.other_y)) return true;
  return k.other_in_x && k.other_in_y && look(k.other_x, k.other_y);
}

namespace {

// A hint to the processor; GCC's builtin in both builds, nothing elsewhere.
inline void fetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

}  // namespace

PointIndex::Probe PointIndex::prefetch(const Key& k) const {
  Probe p;
  if (tags_.empty() || !k.finite) return p;
  p.slot = home_slot(k.h);
  p.tag = tag_of(k.h);
  fetch(&tags_[p.slot]);
  fetch(&ids_[p.slot]);
  return p;
}

void PointIndex::prefetch_point(const Probe& p, const T1pField* pts) const {
  // The table only grows, so the slot is still inside it; a slot whose tag
  // matches holds the position of a point already there.
  if (p.tag != 0 && p.slot < tags_.size() && tags_[p.slot] == p.tag)
    fetch(&pts[static_cast<std::size_t>(ids_[p.slot])]);
}

void PointIndex::place(const Key& k, std::int32_t id) {
  const std::size_t home = home_slot(k.h);
  for (std::size_t i = home; i < home + kMaxProbe; ++i) {
    if (tags_[i] != 0) continue;
    tags_[i] = tag_of(k.h);
    ids_[i] = id;
    longest_ = std::max(longest_, i - home);
    return;
  }
  spill_.emplace(Cell{k.own_x, k.own_y, k.exact}, id);
  if (spilled_.empty()) spilled_.assign(slots_ / 64 + 1, 0);
  spilled_[home / 64] |= std::uint64_t{1} << (home % 64);
}

void PointIndex::grow_table(const T1pField* pts, std::size_t slots) {
  // The points go in again in their order. Searches run on past the last
  // home slot instead of wrapping round, into kMaxProbe - 1 slots more.
  slots_ = slots;
  fresh_table(tags_, slots + kMaxProbe - 1);
  fresh_table(ids_, slots + kMaxProbe - 1);
  longest_ = 0;
  spill_.clear();
  spilled_ = {};
  for (std::size_t k = 0; k < used_; ++k) {
    place(key_of(pts[k].x, pts[k].y, secret_), static_cast<std::int32_t>(k));
  }
}

void PointIndex::add_point(const T1pField* pts) {
  add_point(key_of(pts[used_].x, pts[used_].y, secret_), pts);
}

void PointIndex::add_point(const Key& k, const T1pField* pts) {
  // Half as much room again when full.
  if ((used_ + 1) * 8 > slots_ * 7) grow_table(pts, std::max<std::size_t>(slots_ / 2 * 3, 64));
  place(k, static_cast<std::int32_t>(used_));
  ++used_;
}

void PointIndex::reserve(std::size_t n, const T1pField* pts) {
  // Room for n points at most 7/8 full: no table is rebuilt on the way there.
  if (n > (std::size_t{1} << 40)) return;
  const std::size_t slots = n / 7 * 8 + 8;
  if (slots > slots_) grow_table(pts, slots);
}

void PointIndex::clear() {
  tags_ = {};
  ids_ = {};
  slots_ = 0;
  used_ = 0;
  longest_ = 0;
  spill_.clear();
  spilled_ = {};
}

}  // namespace tx58
