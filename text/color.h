// Packing of colour components into the host's RGB value.
#pragma once

namespace tx58 {

// r + g * 256 + b * 65536 with no masking: a component above 255 spills into
// the next byte; the sum wraps at 32 bits instead of overflowing.
int MakeRGB(int r, int g, int b);

}  // namespace tx58
