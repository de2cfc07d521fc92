// Sine and cosine in extended precision (x87 80-bit long double), computed by
// our own code so that every build and platform gives the same bits: the C
// libraries' long-double sines differ between Linux and Windows, most where
// the argument is large or near a multiple of pi/2.
#pragma once

namespace tx58 {

// sin x and cos x. The argument is reduced exactly for every finite x (2/pi
// to 17 000 bits), so both are within 0.51 units in the last place of the
// true values and nearly always the nearest long doubles. sin(+-0) is +-0;
// infinities and NaNs give NaN. Needs the x87 unit at 64-bit precision,
// rounding to nearest (the start state on Linux and of every MinGW thread).
void ext_sin_cos(long double x, long double& s, long double& c);
long double ext_sin(long double x);
long double ext_cos(long double x);

}  // namespace tx58
