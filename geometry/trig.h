// Sine and cosine in extended precision (x87 80-bit long double), computed by
// our own code so that every build and platform gives the same bits: the C
// libraries' long-double sines differ between Linux and Windows, most where
// the argument is large or near a multiple of pi/2.
#pragma once

namespace tx58 {

// sin x and cos x. The argument is reduced exactly for every finite x (2/pi
// to 17 000 bits); both are within one unit in the last place of the true
// values (at most 0.50001 units over the 10^5 random and the hard arguments
// of tests/trig/check). sin(+-0) is +-0; infinities and NaNs give NaN.
// Needs the x87 unit at 64-bit precision, rounding to nearest: the start
// state of every thread on Linux and of every thread of a MinGW program.
void ext_sin_cos(long double x, long double& s, long double& c);
// The same by the plain rule, for tests: every argument reduced through the
// longest window of 2/pi, normalised. The fast paths must give its bits.
void ext_sin_cos_plain(long double x, long double& s, long double& c);

}  // namespace tx58
