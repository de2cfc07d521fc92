// Whether the Escape key is held down right now, for cancelling long runs.
#pragma once

#include <functional>
#include <utility>

namespace tx58 {

// The platform's own answer: is Escape down at this moment?
bool esc_key_down_now();

namespace key_state_detail {
inline std::function<bool()>& esc_probe() {
  static std::function<bool()> probe;
  return probe;
}
}  // namespace key_state_detail

// Replaces the key query (tests hold the key down at a chosen moment) and
// returns the one it replaces; an empty function means the platform's query.
inline std::function<bool()> set_esc_probe(std::function<bool()> probe) {
  return std::exchange(key_state_detail::esc_probe(), std::move(probe));
}

// True when the Escape key is held down at the moment of the call.
inline bool EscPressed() {
  const auto& probe = key_state_detail::esc_probe();
  return probe ? probe() : esc_key_down_now();
}

}  // namespace tx58
