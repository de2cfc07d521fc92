// Editing the held entities: whole records added, inserted, replaced and
// removed with EntNo kept consistent, and the host's current attribute for
// what a tool adds. Every call that adds tests the record as the entity
// commands do: what is held is exactly what S_EntAll can write back.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "entity_kinds.h"

namespace tx58 {

// Where a record went: its position in EntNo and its index in its kind's array;
// added false (entry and index -1) when nothing changed.
struct Appended {
  bool added = false;
  int entry = -1;
  int index = -1;
  explicit operator bool() const { return added; }
};

// Adds r at the end of EntNo as it is: its whole att, curve number, text
// kind, size, font, solid colour ..., nothing taken from the running
// attribute. Added exactly when its entity command would write a line for it
// (a line whose ends lie within kTolerance, a radius of kTolerance or less, a
// flatness of about 0, a text of no direction or only spaces, coinciding solid
// corners, a shape code the command refuses: not added, and nothing changes).
// A quadrilateral with two coinciding corners is held as it
// is; the writer makes the triangle. r is taken by value: a record of the same
// TJGdata (jg.EntLine[0]) may be passed, though the append may grow its array.
// Kind picks the array where two kinds share a record type:
// append_record<SldEKind>(d, r) holds a circumference solid, append_record<SldGKind>
// a ring solid of constant width.
template <class Kind>
Appended append_record(TJGdata& d, typename Kind::record_type r);
// No command writes a block insert, so none is ever added.
template <>
Appended append_record<BlkKind>(TJGdata& d, TJwwEntBlk r) = delete;

inline Appended append_record(TJGdata& d, TJwwEntLine r) {
  return append_record<LineKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntCircle r) {
  return append_record<CircleKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntArc r) {
  return append_record<ArcKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntText r) {
  return append_record<TextKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntPnt r) {
  return append_record<PntKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntMark r) {
  return append_record<MarkKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntDim r) {
  return append_record<DimKind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntSld2 r) {
  return append_record<Sld2Kind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntSld3 r) {
  return append_record<Sld3Kind>(d, std::move(r));
}
inline Appended append_record(TJGdata& d, TJwwEntSld4 r) {
  return append_record<Sld4Kind>(d, std::move(r));
}
// A circle solid (EntSldC); append_record<SldEKind> for a circumference solid.
inline Appended append_record(TJGdata& d, TJwwEntSldC r) {
  return append_record<SldCKind>(d, std::move(r));
}
// A ring solid (EntSldO); append_record<SldGKind> for one of constant width.
inline Appended append_record(TJGdata& d, TJwwEntSldD r) {
  return append_record<SldOKind>(d, std::move(r));
}
// No command writes a block insert.
Appended append_record(TJGdata& d, TJwwEntBlk r) = delete;

// The insert, replace and remove calls keep EntNo consistent: every entry
// names a held record, the others keep their file order, the arrays stay
// compacted and the counts follow. Each kind's array keeps the file order of
// its records: a record inserted before others of its kind goes in before
// them, and their entries are renumbered.

// Adds r at EntNo position entry (0 .. EntN; EntN appends), with the test of
// append_record; not added (nothing changes) for an entry outside that range.
template <class Kind>
Appended insert_record(TJGdata& d, int entry, typename Kind::record_type r);
template <>
Appended insert_record<BlkKind>(TJGdata& d, int entry, TJwwEntBlk r) = delete;

// The entity at entry becomes r, of the same kind or another (not a block),
// at the same place in file order; the overloads by record type keep a
// circumference solid or a ring solid of constant width what it was. Not added (the old one stays, nothing
// changes) when r fails the test of append_record or entry names no held
// record.
template <class Kind>
Appended replace_entity(TJGdata& d, int entry, typename Kind::record_type r);
template <>
Appended replace_entity<BlkKind>(TJGdata& d, int entry, TJwwEntBlk r) = delete;

// The kind a record type stands for in the calls without a Kind: the one
// kind of its type, a circle solid for TJwwEntSldC, a ring solid for
// TJwwEntSldD (as append_record).
template <class R>
struct record_kind;
template <> struct record_kind<TJwwEntLine> { using type = LineKind; };
template <> struct record_kind<TJwwEntCircle> { using type = CircleKind; };
template <> struct record_kind<TJwwEntArc> { using type = ArcKind; };
template <> struct record_kind<TJwwEntText> { using type = TextKind; };
template <> struct record_kind<TJwwEntPnt> { using type = PntKind; };
template <> struct record_kind<TJwwEntMark> { using type = MarkKind; };
template <> struct record_kind<TJwwEntDim> { using type = DimKind; };
template <> struct record_kind<TJwwEntSld2> { using type = Sld2Kind; };
template <> struct record_kind<TJwwEntSld3> { using type = Sld3Kind; };
template <> struct record_kind<TJwwEntSld4> { using type = Sld4Kind; };
template <> struct record_kind<TJwwEntSldC> { using type = SldCKind; };
template <> struct record_kind<TJwwEntSldD> { using type = SldOKind; };

template <class R>
  requires requires { typename record_kind<R>::type; }
Appended insert_record(TJGdata& d, int entry, R r) {
  return insert_record<typename record_kind<R>::type>(d, entry, std::move(r));
}
// A record type two kinds share keeps the kind of the entity it replaces: a
// changed copy of a circumference solid stays one.
template <class R>
  requires requires { typename record_kind<R>::type; }
Appended replace_entity(TJGdata& d, int entry, R r) {
  const auto is = [&](int yn) {
    return entry >= 0 && static_cast<std::size_t>(entry) < records_in(d.EntNo, d.EntN) &&
           d.EntNo[static_cast<std::size_t>(entry)].yn == yn;
  };
  if constexpr (std::is_same_v<R, TJwwEntSldC>)
    if (is(kKindSldE)) return replace_entity<SldEKind>(d, entry, std::move(r));
  if constexpr (std::is_same_v<R, TJwwEntSldD>)
    if (is(kKindSldG)) return replace_entity<SldGKind>(d, entry, std::move(r));
  return replace_entity<typename record_kind<R>::type>(d, entry, std::move(r));
}
// No command writes a block insert.
Appended insert_record(TJGdata& d, int entry, TJwwEntBlk r) = delete;
Appended replace_entity(TJGdata& d, int entry, TJwwEntBlk r) = delete;

namespace detail {
// Removes the entities whose entry is marked in gone (one flag per entry of
// EntNo, missing flags unmarked) and their records, in one pass; entries that
// named a removed record go too. Returns how many entries went.
int remove_marked(TJGdata& d, const std::vector<char>& gone);
}  // namespace detail

// Removes every held entity for which pred(i, kind, record) is true (i its
// position in EntNo, as for_each_entity passes it; the record const); returns
// how many went. Entries that name no held record are kept and never asked.
template <class Pred>
int remove_entities(TJGdata& d, Pred pred) {
  std::vector<char> gone(records_in(d.EntNo, d.EntN));
  for_each_entity(std::as_const(d), [&](std::size_t i, auto kind, const auto& r) {
    gone[i] = pred(i, kind, r) ? 1 : 0;
  });
  return detail::remove_marked(d, gone);
}
// Removes the entity at entry; false (nothing changes) when entry names no held record.
bool remove_entity(TJGdata& d, int entry);

// The next curve number free for a new "pl" group: 1 + the largest CrvNo of
// the held lines (1 when none carries one).
int next_curve_number(const TJGdata& d);

// The host's current attribute: CurLGrp, CurLay, CurCol, CurLtp, CurWid, with
// IPNo and Attr 0; for the explicit-attribute A_ overloads and append_record.
TJwwEntAttr current_attr(const TJGdata& d);
// Sets the running attribute that the plain A_ appends copy to the host's
// current values: layer group, layer, colour, line type and width from CurLGrp
// .. CurWid, text size from CurMjs .. CurMjsC, font from CurFont (the start
// font when the input named none), IPNo and Attr 0; the point colour, solid
// colour and "cc" code, which the host does not report, to their start
// values. Like the A_ setters it sets what the writer remembers having
// written, too: call S_Init() before writing commands.
void use_current_attributes(TJGdata& d);

}  // namespace tx58
