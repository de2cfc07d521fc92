// Conversions between text and numbers that never fail, and the one number
// format of everything the system writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tx58 {

// True when s, upper-cased with the locale's rules, is one of the true words.
bool TextToBool(std::u16string_view s);
// The 32-bit integer s spells (decimal or $/x/0x hexadecimal), else 0.
int32_t TextToInt(std::u16string_view s);
// The number s spells, else 0.0; out-of-range values give +-INF or +-0.
double TextToFloat(std::u16string_view s);

// "1" or "0".
std::u16string BoolToText(bool b);
// Plain decimal, "-" for negatives.
std::u16string IntToText(int32_t i);
// General format with 15 significant digits, '.' separator, "1E-5" exponents.
std::u16string FloatToText(double x);
// The same text as ASCII bytes, appended to out (no allocation per call).
void append_float_text(std::string& out, double x);
void append_float_text(std::u16string& out, double x);

}  // namespace tx58
