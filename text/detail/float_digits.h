// The digit generation behind FloatToText, open to tests: the fast path must
// give exactly what the exact path gives.
#pragma once

namespace tx58::float_text_detail {

struct Digits {
  char s[20];
  int len;  // 1..15, no trailing zeros
  int e;    // |x| ~ 0.s x 10^e
};

// For finite non-zero a > 0.
Digits exact_digits(double a);
Digits digits(double a);

}  // namespace tx58::float_text_detail
