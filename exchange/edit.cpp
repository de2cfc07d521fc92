// Whole records added, inserted, replaced and removed, EntNo kept consistent.
#include "exchange/edit.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "exchange/detail/entity_rules.h"
#include "exchange/detail/entity_store.h"

namespace tx58 {

using namespace rules;

namespace {

// EntNo lists the entities in file order as a kind code and an index, and one array per kind holds
// the records. Additions test the record before anything changes and join it at the end of both
// through add_record; an insert then rotates it into place and renumbers the entries behind it.
// Replacing by another kind is an insert followed by a removal, and removals go through
// detail::remove_marked, which compacts the arrays and rewrites the entries. names_held tells
// whether an entry resolves to a record by visiting it with a callback that does nothing.
bool names_held(const TJGdata& d, const TJwwEntNo& e) {
  return visit_entity(d, e, [](auto, const auto&) {});
}

}  // namespace

template <class Kind>
Appended append_record(TJGdata& d, typename Kind::record_type r) {
  if (!record_written<Kind>(r)) return {};
  // Overwrites the whole record, including the running attribute add_record has just put in it.
  add_record<Kind>(d) = std::move(r);
  return {true, d.EntN - 1, Kind::count(d) - 1};
}

template <class Kind>
Appended insert_record(TJGdata& d, int entry, typename Kind::record_type r) {
  const std::size_t n = records_in(d.EntNo, d.EntN);
  if (entry < 0 || static_cast<std::size_t>(entry) > n || !record_written<Kind>(r)) return {};
  const auto at = static_cast<std::size_t>(entry);
  // The array keeps file order: the record goes after those of its kind before it.
  std::size_t index = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (d.EntNo[i].yn == Kind::code && Kind::at(d, d.EntNo[i].no)) ++index;
  // Entries naming one record twice are counted twice above, so the sum can exceed the number of
  // records.
  index = std::min(index, Kind::held(d));

  add_record<Kind>(d) = std::move(r);
  auto& a = Kind::records(d);
  const auto last = static_cast<std::size_t>(Kind::count(d) - 1);
  if (index != last) {
    std::rotate(a.begin() + static_cast<std::ptrdiff_t>(index),
                a.begin() + static_cast<std::ptrdiff_t>(last),
                a.begin() + static_cast<std::ptrdiff_t>(last + 1));
    for (std::size_t i = 0; i < n; ++i) {
      TJwwEntNo& e = d.EntNo[i];
      if (e.yn == Kind::code && e.no >= static_cast<int>(index) && e.no < static_cast<int>(last))
        ++e.no;
    }
  }
  // add_record left the new entry at position n, naming last; it gets its final index before it is
  // rotated forward to entry.
  d.EntNo[n] = {Kind::code, static_cast<int>(index)};
  std::rotate(d.EntNo.begin() + entry, d.EntNo.begin() + static_cast<std::ptrdiff_t>(n),
              d.EntNo.begin() + static_cast<std::ptrdiff_t>(n + 1));
  return {true, entry, static_cast<int>(index)};
}

template <class Kind>
Appended replace_entity(TJGdata& d, int entry, typename Kind::record_type r) {
  const std::size_t n = records_in(d.EntNo, d.EntN);
  if (entry < 0 || static_cast<std::size_t>(entry) >= n) return {};
  // A copy, because the insert below shifts EntNo and may reallocate it.
  const TJwwEntNo old = d.EntNo[static_cast<std::size_t>(entry)];
  if (!names_held(d, old) || !record_written<Kind>(r)) return {};
  if (old.yn == Kind::code) {
    *Kind::at(d, old.no) = std::move(r);
    return {true, entry, old.no};
  }
  // Another kind: the new record goes in before the old one, which then goes
  // with every entry that names it (before entry only in a record named twice).
  int named_before = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(entry); ++i)
    if (d.EntNo[i] == old) ++named_before;
  Appended a = insert_record<Kind>(d, entry, std::move(r));
  // The insert made EntNo one longer and pushed the old entry to entry + 1.
  std::vector<char> gone(n + 1);
  gone[static_cast<std::size_t>(entry) + 1] = 1;
  detail::remove_marked(d, gone);
  // Entries [L0, L0, P0] with entry 1 replaced by a circle become [L0, C0, L0, P0]; both L0
  // entries go, so the circle ends at 0, not 1.
  a.entry -= named_before;
  return a;
}

// One of each per kind; blocks have none.
#define TX58_EDIT_CALLS(Kind)                                                              \
  template Appended append_record<Kind>(TJGdata&, Kind::record_type);                     \
  template Appended insert_record<Kind>(TJGdata&, int, Kind::record_type);                \
  template Appended replace_entity<Kind>(TJGdata&, int, Kind::record_type);
// The template bodies live in this source file, so a kind missing from this list compiles in its
// callers but fails to link.
TX58_EDIT_CALLS(LineKind)
TX58_EDIT_CALLS(CircleKind)
TX58_EDIT_CALLS(ArcKind)
TX58_EDIT_CALLS(TextKind)
TX58_EDIT_CALLS(PntKind)
TX58_EDIT_CALLS(MarkKind)
TX58_EDIT_CALLS(DimKind)
TX58_EDIT_CALLS(Sld2Kind)
TX58_EDIT_CALLS(Sld3Kind)
TX58_EDIT_CALLS(Sld4Kind)
TX58_EDIT_CALLS(SldCKind)
TX58_EDIT_CALLS(SldEKind)
TX58_EDIT_CALLS(SldOKind)
TX58_EDIT_CALLS(SldGKind)
#undef TX58_EDIT_CALLS

int detail::remove_marked(TJGdata& d, const std::vector<char>& gone) {
  const std::size_t n = records_in(d.EntNo, d.EntN);
  const auto marked = [&](std::size_t i) { return i < gone.size() && gone[i] != 0; };
  bool any = false;
  for (std::size_t i = 0; i < n && !any; ++i) any = marked(i);
  if (!any) return 0;

  // Per kind, the new index of each held record: -1 for one that goes.
  std::array<std::vector<int>, kKindCount> renumber;
  // Filled in for_each_kind order but looked up through AllKinds::index_of, so the two orders must
  // agree.
  std::size_t k = 0;
  for_each_kind([&](auto kind) { renumber[k++].assign(kind.held(d), 0); });
  // Null for an entry that names no held record; such an entry has nothing to renumber and stays
  // unless it is marked itself.
  const auto slot = [&](const TJwwEntNo& e) -> int* {
    const std::size_t kk = AllKinds::index_of(e.yn);
    if (kk == kKindCount || e.no < 0 || static_cast<std::size_t>(e.no) >= renumber[kk].size())
      return nullptr;
    return &renumber[kk][static_cast<std::size_t>(e.no)];
  };
  for (std::size_t i = 0; i < n; ++i)
    if (int* s = marked(i) ? slot(d.EntNo[i]) : nullptr) *s = -1;

  // Each array compacted in place, its freed tail zeroed as the block rule leaves it.
  k = 0;
  // Flags 0, -1, 0 become 0, -1, 1: record 2 moves to slot 1, slot 2 is cleared and the count is
  // 2. This runs before the entries are rewritten, as they take their new indexes from here.
  for_each_kind([&](auto kind) {
    std::vector<int>& to = renumber[k++];
    auto& a = kind.records(d);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < to.size(); ++j) {
      if (to[j] < 0) continue;
      to[j] = static_cast<int>(kept);
      if (kept != j) a[kept] = std::move(a[j]);
      ++kept;
    }
    if (kept == to.size()) return;
    for (std::size_t j = kept; j < to.size(); ++j) a[j] = {};
    kind.count(d) = static_cast<int>(kept);
  });

  std::size_t out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    TJwwEntNo e = d.EntNo[i];
    int* s = slot(e);
    // An unmarked entry goes too when another entry's mark removed its record, so the returned
    // count can exceed the number of marks.
    if (marked(i) || (s && *s < 0)) continue;
    if (s) e.no = *s;
    d.EntNo[out++] = e;
  }
  for (std::size_t i = out; i < n; ++i) d.EntNo[i] = {};
  d.EntN = static_cast<int>(out);
  return static_cast<int>(n - out);
}

bool remove_entity(TJGdata& d, int entry) {
  const std::size_t n = records_in(d.EntNo, d.EntN);
  if (entry < 0 || static_cast<std::size_t>(entry) >= n) return false;
  if (!names_held(d, d.EntNo[static_cast<std::size_t>(entry)])) return false;
  // Flags after the last one count as unmarked, so the vector can stop at entry.
  std::vector<char> gone(static_cast<std::size_t>(entry) + 1);
  gone.back() = 1;
  return detail::remove_marked(d, gone) > 0;
}

// Starts from 0, so negative curve numbers are ignored: 0, 3, 1 gives 4.
int next_curve_number(const TJGdata& d) {
  int top = 0;
  const std::size_t n = LineKind::held(d);
  for (std::size_t i = 0; i < n; ++i) top = std::max(top, d.EntLine[i].CrvNo);
  return top + 1;
}

// Filled by position, so the values must follow the field order of TJwwEntAttr.
TJwwEntAttr current_attr(const TJGdata& d) {
  return TJwwEntAttr{0, d.CurLGrp, d.CurLay, d.CurCol, d.CurLtp, d.CurWid, 0};
}

void use_current_attributes(TJGdata& d) {
  // A fresh WriterState supplies the start values for what the host does not report.
  const WriterState start;
  d.w_IPNo = 0;
  d.w_LGrp = d.CurLGrp;
  d.w_Lay = d.CurLay;
  d.w_Col = d.CurCol;
  d.w_Ltp = d.CurLtp;
  d.w_Wid = d.CurWid;
  d.w_Attr = 0;
  d.w_Mjs = d.CurMjs;
  d.w_MjsW = d.CurMjsW;
  d.w_MjsH = d.CurMjsH;
  d.w_MjsD = d.CurMjsD;
  d.w_MjsC = d.CurMjsC;
  d.w_Font = d.CurFont.empty() ? start.w_Font : d.CurFont;
  d.w_Mbs = start.w_Mbs;
  d.w_PtCol = start.w_PtCol;
  d.w_SlCol = start.w_SlCol;
  d.aCol = TJGdata::GetColorDisp(d.CurCol);
  // Must come after w_SlCol is reset, or it would keep the previous solid colour.
  d.aSCol = d.w_SlCol;
}

}  // namespace tx58
