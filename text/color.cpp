#include "text/color.h"

#include <cstdint>

namespace tx58 {

int MakeRGB(int r, int g, int b) {
  // Unsigned arithmetic: any components give a defined 32-bit result.
  const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
  return static_cast<int>(u(r) + (u(g) << 8) + (u(b) << 16));
}

}  // namespace tx58
