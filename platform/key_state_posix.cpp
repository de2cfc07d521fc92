#include "platform/key_state.h"

namespace tx58 {

// No display to ask natively here: the headless build never sees a key held down.
bool esc_key_down_now() { return false; }

}  // namespace tx58
