#include <windows.h>

#include "platform/key_state.h"

namespace tx58 {

// The most significant bit says the key is down now (not merely pressed since).
bool EscPressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0; }

}  // namespace tx58
