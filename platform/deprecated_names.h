// The 1.1.0 spellings of this layer's functions, now snake_case: each
// forwards to its new name and warns. They go in the release after next.
#pragma once

#include "args.h"

namespace tx58 {

template <class... A>
[[deprecated("use program_args")]] decltype(auto) ProgramArgs(A&&... a) {
  return program_args(static_cast<A&&>(a)...);
}

}  // namespace tx58
