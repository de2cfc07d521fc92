#include "text/number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "text/strings.h"
#include "text/detail/float_digits.h"

namespace tx58 {

bool TextToBool(std::u16string_view s) {
  static constexpr std::u16string_view kTrue[] = {u"T",  u"TR", u"TRU", u"TRUE", u"1",
                                                   u"１", u"○", u"ON",  u"真",   u"正"};
  if (s.empty()) return false;
  const std::u16string up = locale_upper(s);
  for (auto w : kTrue)
    if (up == w) return true;
  return false;
}

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

int hex_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Leading spaces and one sign: where the digits start, and whether it was '-'.
std::size_t past_sign(std::u16string_view s, bool& neg) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  return i;
}

}  // namespace

int32_t TextToInt(std::u16string_view s) {
  const std::size_t n = s.size();
  bool neg = false;
  std::size_t i = past_sign(s, neg);
  if (i >= n) return 0;

  std::size_t hex_at = 0;
  if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X') hex_at = i + 1;
  else if (s[i] == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) hex_at = i + 2;

  if (hex_at) {
    i = hex_at;
    if (i >= n) return 0;
    uint32_t v = 0;
    int significant = 0;
    for (; i < n; ++i) {
      const int h = hex_value(s[i]);
      if (h < 0) return 0;
      if (significant || h) ++significant;
      if (significant > 8) return 0;  // above FFFFFFFF
      v = (v << 4) | static_cast<uint32_t>(h);
    }
    // A 32-bit pattern; a minus sign negates the pattern.
    if (neg) v = 0u - v;
    return static_cast<int32_t>(v);
  }

  if (!is_digit(s[i])) return 0;
  int64_t v = 0;
  for (; i < n; ++i) {
    if (!is_digit(s[i])) return 0;
    v = v * 10 + (s[i] - u'0');
    if (v > 2147483648LL) v = 2147483649LL;  // saturate; rejected below
  }
  if (neg) return v > 2147483648LL ? 0 : static_cast<int32_t>(-v);
  return v > 2147483647LL ? 0 : static_cast<int32_t>(v);
}

double TextToFloat(std::u16string_view s) {
  const std::size_t n = s.size();
  bool neg = false;
  std::size_t i = past_sign(s, neg);

  // m gathers the digits on the way; it is used only when there are at most 19.
  uint64_t m = 0;
  const std::size_t int_at = i;
  for (; i < n && is_digit(s[i]); ++i) m = m * 10 + static_cast<uint64_t>(s[i] - u'0');
  const std::size_t int_end = i;
  std::size_t frac_at = i, frac_end = i;
  if (i < n && s[i] == u'.') {
    frac_at = ++i;
    for (; i < n && is_digit(s[i]); ++i) m = m * 10 + static_cast<uint64_t>(s[i] - u'0');
    frac_end = i;
  }
  if (int_end == int_at && frac_end == frac_at) return 0.0;  // no digit at all

  int64_t exp10 = 0;
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool eneg = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) eneg = s[i++] == u'-';
    if (i >= n || !is_digit(s[i])) return 0.0;
    for (; i < n && is_digit(s[i]); ++i)
      if (exp10 < 100000000) exp10 = exp10 * 10 + (s[i] - u'0');  // far beyond any double
    if (eneg) exp10 = -exp10;
  }
  if (i != n) return 0.0;

#if FLT_EVAL_METHOD == 0
  // Short decimals, all that drawings hold: at most 19 digits whose value m
  // is at most 2^53, scaled by at most 10^22. m and the power of ten are exact
  // doubles, so one multiplication or division rounds correctly, as from_chars.
  if (int_end - int_at + frac_end - frac_at <= 19) {
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int64_t scale = exp10 - static_cast<int64_t>(frac_end - frac_at);
    if (m <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
      double v = static_cast<double>(m);
      v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
      return neg ? -v : v;
    }
  }
#endif

  // The decimal point is always '.', so parse a normalised ASCII copy; from_chars
  // knows no locale.
  // Numbers of a drawing are short: build them on the stack, long ones on the heap.
  const std::size_t need = int_end - int_at + frac_end - frac_at + 24;
  char small[96];
  std::string large;
  char* buf = small;
  if (need > sizeof small) {
    large.resize(need);
    buf = large.data();
  }
  char* w = buf;
  if (int_end == int_at) *w++ = '0';
  for (std::size_t k = int_at; k < int_end; ++k) *w++ = static_cast<char>(s[k]);
  if (frac_end > frac_at) {
    *w++ = '.';
    for (std::size_t k = frac_at; k < frac_end; ++k) *w++ = static_cast<char>(s[k]);
  }
  if (exp10 != 0) {
    *w++ = 'e';
    w = std::to_chars(w, buf + need, exp10).ptr;
  }

  double v = 0.0;
  const auto r = std::from_chars(buf, w, v);
  if (r.ec == std::errc::result_out_of_range) {
    // Decide overflow or underflow from the decimal exponent of the first
    // non-zero digit.
    int64_t lead = 0;
    bool found = false;
    std::size_t k = int_at;
    for (; k < int_end && s[k] == u'0'; ++k) {}
    if (k < int_end) {
      lead = static_cast<int64_t>(int_end - k);
      found = true;
    } else {
      for (k = frac_at; k < frac_end && s[k] == u'0'; ++k) {}
      if (k < frac_end) {
        lead = -static_cast<int64_t>(k - frac_at);
        found = true;
      }
    }
    v = (found && lead + exp10 > 0) ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc() || r.ptr != w) {
    return 0.0;
  }
  return neg ? -v : v;
}

std::u16string BoolToText(bool b) { return b ? u"1" : u"0"; }

std::u16string IntToText(int32_t i) {
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, i);
  return std::u16string(buf, r.ptr);
}

namespace float_text_detail {

namespace {

__extension__ typedef unsigned __int128 u128;  // GCC's, in both builds

// Parses to_chars' scientific output "d.ddde+XX" into digits and exponent.
void parse_scientific(const char* p, const char* end, char* digits, int& count, int& exp) {
  count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  ++p;  // 'e'
  bool neg = *p == '-';
  ++p;
  exp = 0;
  for (; p < end; ++p) exp = exp * 10 + (*p - '0');
  if (neg) exp = -exp;
}

// The eight decimal digits of v < 10^8 as byte values 0..9, the first digit
// in the lowest byte: halves, quarters and digits split off in all lanes at
// once by multiplying with scaled reciprocals, exact for these ranges.
uint64_t eight_digits(uint32_t v) {
  uint64_t x = (v / 10000) | (static_cast<uint64_t>(v % 10000) << 32);
  uint64_t t = ((x * 10486) >> 20) & 0x0000007F0000007FULL;  // /100 per 32-bit lane
  x = t | ((x - t * 100) << 16);
  t = ((x * 103) >> 10) & 0x000F000F000F000FULL;  // /10 per 16-bit lane
  return t | ((x - t * 10) << 8);
}

// Writes w with its lowest byte first, whatever the machine's order.
void store_le(char* p, uint64_t w) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &w, 8);  // one store
  } else {
    for (int k = 0; k < 8; ++k, w >>= 8) p[k] = static_cast<char>(w & 0xFF);
  }
}

int estimate_exponent(double a) {
  const int b = std::ilogb(a);
  return ((b * 19728) >> 16) + 1;  // arithmetic shift floors negatives
}

// The rule's last steps, from N = |x| x 10^(18-e) rounded half-even (e the
// exponent estimate): a second half-even rounding when N has 19 digits, then
// half-up at the 16th digit; in integers, without the digit string of N.
Digits finish_digits(uint64_t n, int e) {
  constexpr uint64_t k18 = 1000000000000000000ULL;
  constexpr uint64_t k15 = 1000000000000000ULL;
  if (n >= k18) {
    uint64_t q = n / 10;
    const uint64_t rem = n % 10;
    if (rem > 5 || (rem == 5 && (q & 1))) ++q;
    n = q;
    ++e;
  }
  uint64_t top = n / 1000;  // D1..D15, a leading zero included
  if (n / 100 % 10 >= 5) ++top;
  Digits out{};
  if (top == k15) {  // carried out of D1
    out.s[0] = '1';
    out.len = 1;
    out.e = e + 1;
    return out;
  }
  if (top == 0) {
    out.s[0] = '0';
    out.len = 1;
    out.e = e;
    return out;
  }
  // D1..D7 and D8..D15 as two words of eight digit values (the high half has
  // one leading zero more); the zeros at the end are counted off the words.
  const uint64_t hi = eight_digits(static_cast<uint32_t>(top / 100000000));
  const uint64_t lo = eight_digits(static_cast<uint32_t>(top % 100000000));
  const int zeros = lo != 0 ? std::countl_zero(lo) / 8 : 8 + std::countl_zero(hi) / 8;
  // D1..D7 are the high word's bytes after its first; D8 is then written over.
  constexpr uint64_t kAscii = 0x3030303030303030ULL;
  store_le(out.s, (hi + kAscii) >> 8);
  store_le(out.s + 7, lo + kAscii);
  out.len = 15 - zeros;
  out.e = e;
  return out;
}

// N = |a| x 10^p rounded half-even, in integers: a = m x 2^e2, so the value
// is m x 5^p x 2^(e2 + p), whose fraction is a few low bits. False when a is
// not normal, p lies outside 0..27 or N does not fit 64 bits.
bool scaled_half_even(double a, int p, uint64_t& n) {
  static constexpr auto kPow5 = [] {
    std::array<uint64_t, 28> t{};
    t[0] = 1;
    for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 5;
    return t;
  }();
  if (p < 0 || p >= static_cast<int>(kPow5.size())) return false;
  const auto bits = std::bit_cast<uint64_t>(a);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;
  const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int t = biased - 1075 + p;
  const u128 x = static_cast<u128>(m) * kPow5[static_cast<std::size_t>(p)];
  u128 q;
  if (t >= 0) {
    if (t > 11) return false;  // x is at least 2^52: N would pass 2^64
    q = x << t;
  } else {
    const int sh = -t;
    if (sh >= 128) return false;
    q = x >> sh;
    const u128 rem = x - (q << sh);
    const u128 half = static_cast<u128>(1) << (sh - 1);
    if (rem > half || (rem == half && (q & 1))) ++q;
  }
  if ((q >> 64) != 0) return false;
  n = static_cast<uint64_t>(q);
  return true;
}

}  // namespace

// Exact: N = |x| x 10^(18-E) rounded half-even, a second half-even rounding when
// the estimate of E was one too low, then half-up at the 16th digit.
Digits exact_digits(double a) {
  const int e = estimate_exponent(a);
  char buf[64];
  char digits[32];
  int count = 0, x = 0;
  // 21 digits cannot carry into the next power of ten for any double.
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 20);
  parse_scientific(buf, r.ptr, digits, count, x);
  const int e_true = x + 1;
  const int p = 18 + e_true - e;  // digits of N: 17, 18 or 19
  r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, p - 1);
  int x2 = 0;
  parse_scientific(buf, r.ptr, digits, count, x2);
  uint64_t n = 0;
  for (int k = 0; k < count; ++k) n = n * 10 + static_cast<uint64_t>(digits[k] - '0');
  if (x2 > x) n *= 10;  // rounding carried into the next power of ten
  return finish_digits(n, e);
}

// The same rule in integer arithmetic wherever N can be formed exactly in 128
// bits (|a| from about 1e-10 to 1e18, all that drawings hold). Elsewhere:
// shortest round-trip digits answer exactly when they are 15 or fewer, as the
// exact value then lies within half an ulp, too close for digit 16 to cross
// 5. Subnormals (fewer bits) and the two binades where the exponent estimate
// runs high take the exact path.
Digits digits(double a) {
  // For a normal a, ilogb is the biased exponent less 1023.
  const int biased = static_cast<int>((std::bit_cast<uint64_t>(a) >> 52) & 0x7FF);
  if (biased != 0 && biased != 0x7FF) {
    const int e = (((biased - 1023) * 19728) >> 16) + 1;  // estimate_exponent
    uint64_t n = 0;
    if (scaled_half_even(a, 18 - e, n)) return finish_digits(n, e);
  }
  const int b = std::ilogb(a);
  if (std::isnormal(a) && b != -877 && b != -681) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    char d[32];
    int count = 0, x = 0;
    parse_scientific(buf, r.ptr, d, count, x);
    if (count <= 15) {
      Digits out{};
      std::memcpy(out.s, d, static_cast<std::size_t>(count));
      out.len = count;
      while (out.len > 1 && out.s[out.len - 1] == '0') --out.len;
      out.e = x + 1;
      return out;
    }
  }
  return exact_digits(a);
}

}  // namespace float_text_detail

namespace {

// Writes the text of x to p (at most 32 characters); returns its end.
char* format_float(char* p, double x) {
  if (x == 0) {
    *p++ = '0';
    return p;
  }
  if (std::isnan(x)) return std::copy_n("NAN", 3, p);
  if (std::signbit(x)) *p++ = '-';
  if (std::isinf(x)) return std::copy_n("INF", 3, p);
  const auto d = float_text_detail::digits(std::fabs(x));
  const int e = d.e;
  if (e > 15 || e < -3) {
    *p++ = d.s[0];
    if (d.len > 1) {
      *p++ = '.';
      p = std::copy_n(d.s + 1, d.len - 1, p);
    }
    *p++ = 'E';
    return std::to_chars(p, p + 8, e - 1).ptr;
  }
  if (e <= 0) {
    *p++ = '0';
    *p++ = '.';
    p = std::fill_n(p, -e, '0');
    return std::copy_n(d.s, d.len, p);
  }
  for (int k = 0; k < e; ++k) *p++ = k < d.len ? d.s[k] : '0';
  if (d.len > e) {
    *p++ = '.';
    p = std::copy_n(d.s + e, d.len - e, p);
  }
  return p;
}

void append_float(std::string& out, double x) {
  char buf[32];
  out.append(buf, static_cast<std::size_t>(format_float(buf, x) - buf));
}

void append_float(std::u16string& out, double x) {
  char buf[32];
  const auto n = static_cast<std::size_t>(format_float(buf, x) - buf);
  const std::size_t at = out.size();
  out.resize(at + n);
  std::copy_n(buf, n, out.data() + at);  // widened one by one
}

}  // namespace

void append_float_text(std::string& out, double x) { append_float(out, x); }
void append_float_text(std::u16string& out, double x) { append_float(out, x); }

std::u16string FloatToText(double x) {
  std::u16string s;
  append_float(s, x);
  return s;
}

}  // namespace tx58
