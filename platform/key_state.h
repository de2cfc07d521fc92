// Whether the Escape key is held down right now, for cancelling long runs.
#pragma once

namespace tx58 {

// True when the Escape key is held down at the moment of the call (on Linux,
// on the X display that DISPLAY names; never without one).
bool EscPressed();

}  // namespace tx58
