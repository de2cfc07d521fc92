// Every entity kind TJGdata holds, described once: its code (the yn of an
// EntNo entry), its name, its record type, and the array and count that hold
// its records. Set-up and release, the reader, the bulk writer and the tools
// reach the kinds through this list; adding a kind starts here.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "jgdata.h"

namespace tx58 {

// A kind's name as a template argument, so that the name stands beside the
// kind's other facts in its one line below.
template <std::size_t N>
struct kind_name_text {
  char text[N];
  constexpr kind_name_text(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <EntKind Code, kind_name_text Name, class Record, std::vector<Record> DataState::*Array,
          int DataState::*Count>
struct EntityKind {
  using record_type = Record;
  static constexpr EntKind code = Code;
  static constexpr std::string_view name() { return Name.view(); }

  static std::vector<Record>& records(TJGdata& d) { return d.*Array; }
  static const std::vector<Record>& records(const TJGdata& d) { return d.*Array; }
  static int& count(TJGdata& d) { return d.*Count; }
  static int count(const TJGdata& d) { return d.*Count; }
  // Records that may be read: the count, never beyond the array.
  static std::size_t held(const TJGdata& d) { return records_in(d.*Array, d.*Count); }
  // Record no, or nullptr when it is not held.
  static Record* at(TJGdata& d, int no) { return record_at(d.*Array, d.*Count, no); }
  static const Record* at(const TJGdata& d, int no) {
    return record_at(d.*Array, d.*Count, no);
  }
};

using LineKind = EntityKind<kKindLine, "line", TJwwEntLine, &TJGdata::EntLine, &TJGdata::EntLineN>;
using CircleKind =
    EntityKind<kKindCircle, "circle", TJwwEntCircle, &TJGdata::EntCirc, &TJGdata::EntCircN>;
using ArcKind = EntityKind<kKindArc, "arc", TJwwEntArc, &TJGdata::EntArc, &TJGdata::EntArcN>;
using TextKind = EntityKind<kKindText, "text", TJwwEntText, &TJGdata::EntText, &TJGdata::EntTextN>;
using PntKind = EntityKind<kKindPnt, "point", TJwwEntPnt, &TJGdata::EntPnt, &TJGdata::EntPntN>;
using MarkKind =
    EntityKind<kKindMark, "marker", TJwwEntMark, &TJGdata::EntMark, &TJGdata::EntMarkN>;
using DimKind = EntityKind<kKindDim, "dim", TJwwEntDim, &TJGdata::EntDim, &TJGdata::EntDimN>;
using BlkKind = EntityKind<kKindBlk, "block", TJwwEntBlk, &TJGdata::EntBlk, &TJGdata::EntBlkN>;
using Sld2Kind =
    EntityKind<kKindSld2, "solid2", TJwwEntSld2, &TJGdata::EntSld2, &TJGdata::EntSld2N>;
using Sld3Kind =
    EntityKind<kKindSld3, "solid3", TJwwEntSld3, &TJGdata::EntSld3, &TJGdata::EntSld3N>;
using Sld4Kind =
    EntityKind<kKindSld4, "solid4", TJwwEntSld4, &TJGdata::EntSld4, &TJGdata::EntSld4N>;
using SldCKind =
    EntityKind<kKindSldC, "solidC", TJwwEntSldC, &TJGdata::EntSldC, &TJGdata::EntSldCN>;
using SldEKind =
    EntityKind<kKindSldE, "solidE", TJwwEntSldC, &TJGdata::EntSldE, &TJGdata::EntSldEN>;
using SldOKind =
    EntityKind<kKindSldO, "solidO", TJwwEntSldD, &TJGdata::EntSldO, &TJGdata::EntSldON>;
using SldGKind =
    EntityKind<kKindSldG, "solidG", TJwwEntSldD, &TJGdata::EntSldG, &TJGdata::EntSldGN>;

template <class... K>
struct KindList {
  static constexpr std::size_t size = sizeof...(K);
  // The position of the kind with code yn in the list; size for a code that is none.
  static constexpr std::size_t index_of(int yn) {
    std::size_t i = 0, at = size;
    ((at = at == size && K::code == yn ? i : at, ++i), ...);
    return at;
  }
  // Whether Kind is in the list.
  template <class Kind>
  static constexpr bool holds = (std::is_same_v<Kind, K> || ...);
  // Calls f(K{}) for each kind, in code order.
  template <class F>
  static void each(F&& f) {
    (f(K{}), ...);
  }
  // Calls f(K{}, record) for the record behind e; false when e names no
  // held record (an unknown code, or an index outside its array).
  template <class D, class F>
  static bool visit(D& d, const TJwwEntNo& e, F&& f) {
    return ((e.yn == K::code && visit_one<K>(d, e.no, f)) || ...);
  }

 private:
  template <class Kind, class D, class F>
  static bool visit_one(D& d, int no, F& f) {
    auto* r = Kind::at(d, no);
    if (!r) return false;
    f(Kind{}, *r);
    return true;
  }
};

// All kinds, in code order.
using AllKinds = KindList<LineKind, CircleKind, ArcKind, TextKind, PntKind, MarkKind, DimKind,
                          BlkKind, Sld2Kind, Sld3Kind, Sld4Kind, SldCKind, SldEKind, SldOKind,
                          SldGKind>;
inline constexpr std::size_t kKindCount = AllKinds::size;

// No two kinds share a code: EntNo's yn names one kind.
static_assert([]<class... K>(KindList<K...>) {
  std::size_t i = 0;
  return ((AllKinds::index_of(K::code) == i++) && ...);
}(AllKinds{}));

// f(kind) for every kind; kind has code, name(), records(d), count(d), held(d), at(d, no).
template <class F>
void for_each_kind(F&& f) {
  AllKinds::each(f);
}

// f(kind, record) for the record behind entry e of EntNo; false when e names
// no held record. d may be const or not; so is the record.
template <class D, class F>
  requires std::is_same_v<std::remove_const_t<D>, TJGdata>
bool visit_entity(D& d, const TJwwEntNo& e, F&& f) {
  return AllKinds::visit(d, e, f);
}

// Records of the kind with code yn that may be read; 0 for a code that is no kind.
inline std::size_t held_count(const TJGdata& d, int yn) {
  std::size_t n = 0;
  for_each_kind([&](auto kind) {
    if (kind.code == yn) n = kind.held(d);
  });
  return n;
}

// f(i, kind, record) for every held entity in EntNo order (i its position in
// EntNo); entries that name no held record are passed over.
template <class D, class F>
  requires std::is_same_v<std::remove_const_t<D>, TJGdata>
void for_each_entity(D& d, F&& f) {
  const std::size_t n = records_in(d.EntNo, d.EntN);
  for (std::size_t i = 0; i < n; ++i) {
    const TJwwEntNo e = d.EntNo[i];
    visit_entity(d, e, [&](auto kind, auto& r) { f(i, kind, r); });
  }
}

// The attribute of the record behind entry e of EntNo, or nullptr when e
// names no held record; for any kind, without knowing which it is.
inline TJwwEntAttr* entity_attr(TJGdata& d, const TJwwEntNo& e) {
  TJwwEntAttr* at = nullptr;
  visit_entity(d, e, [&](auto, auto& r) { at = &r.att; });
  return at;
}
inline const TJwwEntAttr* entity_attr(const TJGdata& d, const TJwwEntNo& e) {
  const TJwwEntAttr* at = nullptr;
  visit_entity(d, e, [&](auto, const auto& r) { at = &r.att; });
  return at;
}

// f(x, y) on every position of a record, as references: corners, line ends,
// centres, a text's origin, a block's insertion point. Radii, angles and text
// directions are not positions. R may be const.
template <class R, class F>
void for_each_position(R& r, F&& f) {
  using T = std::remove_const_t<R>;
  if constexpr (std::is_same_v<T, TJwwEntDim>) {
    for_each_position(r.lin, f);
    f(r.txt.x1, r.txt.y1);
  } else if constexpr (requires { r.x4; }) {
    f(r.x1, r.y1), f(r.x2, r.y2), f(r.x3, r.y3), f(r.x4, r.y4);
  } else if constexpr (requires { r.x3; }) {
    f(r.x1, r.y1), f(r.x2, r.y2), f(r.x3, r.y3);
  } else if constexpr (std::is_same_v<T, TJwwEntText>) {
    f(r.x1, r.y1);
  } else if constexpr (requires { r.x2; }) {
    f(r.x1, r.y1), f(r.x2, r.y2);
  } else if constexpr (requires { r.cx; }) {
    f(r.cx, r.cy);
  } else {
    f(r.px, r.py);
  }
}

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
