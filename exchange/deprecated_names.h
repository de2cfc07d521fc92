// The 1.1.0 spellings of this layer's functions, now snake_case: each
// forwards to its new name and warns. They go in the release after next.
#pragma once

#include "check.h"
#include "entity_kinds.h"
#include "geometry_ops.h"

namespace tx58 {

// Keeps callers of the older spellings compiling: a wrapper passes its arguments on to the
// snake_case function and returns that call's result, with a warning where the old name is used.
// Nothing is computed or stored here, so a change to a new function reaches both spellings. The
// wrappers are unconstrained, so wrong arguments show up as an error inside a wrapper's body.
template <class... A>
[[deprecated("use for_each_kind")]] decltype(auto) ForEachKind(A&&... a) {
  return for_each_kind(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use for_each_entity")]] decltype(auto) ForEachEntity(A&&... a) {
  // The cast keeps each argument's value category: for an lvalue, A is deduced as T& and A&&
  // collapses to T&, so the callee gets the caller's own object.
  return for_each_entity(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use for_each_position")]] decltype(auto) ForEachPosition(A&&... a) {
  return for_each_position(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use visit_entity")]] decltype(auto) VisitEntity(A&&... a) {
  return visit_entity(static_cast<A&&>(a)...);
}

// The one name here that changes by more than its spelling style, so a mechanical case conversion
// of old calls misses it.
template <class... A>
[[deprecated("use held_count")]] decltype(auto) HeldOf(A&&... a) {
  return held_count(static_cast<A&&>(a)...);
}

// With decltype(auto) a reference result stays a reference; plain auto would return a copy.
template <class... A>
[[deprecated("use entity_attr")]] decltype(auto) EntityAttr(A&&... a) {
  return entity_attr(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use check_held")]] decltype(auto) CheckHeld(A&&... a) {
  return check_held(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use is_colour_code")]] decltype(auto) IsColourCode(A&&... a) {
  return is_colour_code(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use is_layer_code")]] decltype(auto) IsLayerCode(A&&... a) {
  return is_layer_code(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use is_rgb_value")]] decltype(auto) IsRgbValue(A&&... a) {
  return is_rgb_value(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use line_length")]] decltype(auto) LineLength(A&&... a) {
  return line_length(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use arc_sweep")]] decltype(auto) ArcSweep(A&&... a) {
  return arc_sweep(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use arc_length")]] decltype(auto) ArcLength(A&&... a) {
  return arc_length(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use selection_bounds")]] decltype(auto) SelectionBounds(A&&... a) {
  return selection_bounds(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use move_all")]] decltype(auto) MoveAll(A&&... a) {
  return move_all(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use rotate_all")]] decltype(auto) RotateAll(A&&... a) {
  return rotate_all(static_cast<A&&>(a)...);
}

template <class... A>
[[deprecated("use scale_all")]] decltype(auto) ScaleAll(A&&... a) {
  return scale_all(static_cast<A&&>(a)...);
}

}  // namespace tx58
