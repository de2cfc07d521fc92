#include <algorithm>
#include <bit>
#include <cmath>

#include "endpoints/extract.h"

namespace tx58 {

namespace {

// 1e-10 held in long double, as the comparison of every earlier point uses it.
constexpr long double kSamePoint = 1e-10L;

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
  // Shifted by half a cell, so that round coordinates (integers, halves, ...)
  // sit mid-cell and need one cell only. Long double keeps the rounding
  // (only for tiny v) far inside the band's margin over 0.108.
  const long double scaled = static_cast<long double>(v) * kCellsPerUnit + 0.5L;
  const long double cell = std::floor(scaled);
  const long double frac = scaled - cell;
  c.own = static_cast<std::uint64_t>(static_cast<std::int64_t>(cell));
  if (frac < kBorderBand) {
    c.has_other = true;
    c.other = c.own - 1;  // unsigned: wraps harmlessly
  } else if (frac > 1 - kBorderBand) {
    c.has_other = true;
    c.other = c.own + 1;
  }
  return c;
}

}  // namespace

bool PointIndex::Near(double px, double py, double qx, double qy) {
  return std::fabs(static_cast<long double>(px) - qx) <= kSamePoint &&
         std::fabs(static_cast<long double>(py) - qy) <= kSamePoint;
}

std::size_t PointIndex::SlotOf(std::uint64_t kx, std::uint64_t ky, std::uint8_t exact) const {
  // splitmix64 finaliser over both halves; linear probing from there.
  auto mix = [](std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  const std::size_t mask = slots_.size() - 1;
  auto i = static_cast<std::size_t>(mix(kx ^ mix(ky + exact))) & mask;
  while (slots_[i].head >= 0 &&
         (slots_[i].kx != kx || slots_[i].ky != ky || slots_[i].exact != exact))
    i = (i + 1) & mask;
  return i;
}

bool PointIndex::CellContains(std::uint64_t kx, std::uint64_t ky, std::uint8_t exact, double x,
                              double y) const {
  for (int i = slots_[SlotOf(kx, ky, exact)].head; i >= 0; i = next_[static_cast<std::size_t>(i)]) {
    const auto u = static_cast<std::size_t>(i);
    if (Near(xs_[u], ys_[u], x, y)) return true;
  }
  return false;
}

bool PointIndex::Contains(double x, double y) const {
  // A NaN or infinite difference is never within the tolerance.
  if (used_ == 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
  const CoordCells cx = cells_of(x);
  const CoordCells cy = cells_of(y);
  const auto exact = static_cast<std::uint8_t>((cx.exact ? 1 : 0) | (cy.exact ? 2 : 0));
  if (CellContains(cx.own, cy.own, exact, x, y)) return true;
  if (cx.has_other && CellContains(cx.other, cy.own, exact, x, y)) return true;
  if (cy.has_other && CellContains(cx.own, cy.other, exact, x, y)) return true;
  return cx.has_other && cy.has_other && CellContains(cx.other, cy.other, exact, x, y);
}

void PointIndex::Insert(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;  // can never be matched
  if ((used_ + 1) * 2 > slots_.size()) {
    // Rehash into twice the room; the chains move with their heads.
    std::vector<Slot> old(std::max<std::size_t>(slots_.size() * 2, 64));
    old.swap(slots_);
    for (const auto& s : old) {
      if (s.head >= 0) slots_[SlotOf(s.kx, s.ky, s.exact)] = s;
    }
  }
  const CoordCells cx = cells_of(x);
  const CoordCells cy = cells_of(y);
  const auto exact = static_cast<std::uint8_t>((cx.exact ? 1 : 0) | (cy.exact ? 2 : 0));
  Slot& slot = slots_[SlotOf(cx.own, cy.own, exact)];
  const int i = static_cast<int>(xs_.size());
  xs_.push_back(x);
  ys_.push_back(y);
  next_.push_back(slot.head);  // -1 for a fresh slot
  if (slot.head < 0) {
    slot.kx = cx.own;
    slot.ky = cy.own;
    slot.exact = exact;
    ++used_;
  }
  slot.head = i;
}

void PointIndex::Clear() {
  slots_ = {};
  used_ = 0;
  next_ = {};
  xs_ = {};
  ys_ = {};
}

}  // namespace tx58
