// The 1.1.0 spellings of this layer's functions, now snake_case: each
// forwards to its new name and warns. They go in the release after next.
#pragma once

#include "choices.h"
#include "extract.h"

namespace tx58 {

// The cast keeps each argument an lvalue or rvalue as std::forward would, and decltype(auto) keeps
// the target's exact return type, here void.
template <class... A>
[[deprecated("use for_each_arc_end")]] decltype(auto) ArcEnds(A&&... a) {
  // The last argument binds to a non-const Add&, so the callable must be a named object, not a
  // temporary lambda.
  return for_each_arc_end(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use attr_skipped")]] decltype(auto) AttrSkipped(A&&... a) {
  return attr_skipped(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use arc_sweep_skipped")]] decltype(auto) ArcSweepSkipped(A&&... a) {
  return arc_sweep_skipped(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use ring_sweep_skipped")]] decltype(auto) RingSweepSkipped(A&&... a) {
  return ring_sweep_skipped(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use solid_end_angle")]] decltype(auto) SolidEndAngle(A&&... a) {
  return solid_end_angle(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use is_treated")]] decltype(auto) IsTreated(A&&... a) {
  // Kind cannot be deduced from a record, so this call resolves to the overload taking an EntNo
  // entry.
  return is_treated(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use gaibu_points")]] decltype(auto) GaibuPoints(A&&... a) {
  return gaibu_points(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use run_gaibu_file")]] decltype(auto) RunGaibuFile(A&&... a) {
  // The caller's bool for read arrives as bool&, so the value set by run_gaibu_file reaches it.
  return run_gaibu_file(static_cast<A&&>(a)...);
}

}  // namespace tx58
