#include "text/number.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/text_file.h"
#include "text/float_digits.h"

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

}  // namespace

int32_t TextToInt(std::u16string_view s) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n && s[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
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
  std::size_t i = 0;
  while (i < n && s[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';

  const std::size_t int_at = i;
  while (i < n && is_digit(s[i])) ++i;
  const std::size_t int_end = i;
  std::size_t frac_at = i, frac_end = i;
  if (i < n && s[i] == u'.') {
    frac_at = ++i;
    while (i < n && is_digit(s[i])) ++i;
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

int estimate_exponent(double a) {
  const int b = std::ilogb(a);
  return ((b * 19728) >> 16) + 1;  // arithmetic shift floors negatives
}

void round_to_15(const char (&d18)[18], int e, Digits& out) {
  char d[16];
  std::memcpy(d, d18, 15);
  if (d18[15] >= '5') {
    int k = 14;
    while (k >= 0 && d[k] == '9') d[k--] = '0';
    if (k < 0) {  // carried out of D1
      out.s[0] = '1';
      out.len = 1;
      out.e = e + 1;
      return;
    }
    ++d[k];
  }
  int len = 15;
  while (len > 1 && d[len - 1] == '0') --len;
  std::memcpy(out.s, d, static_cast<std::size_t>(len));
  out.len = len;
  out.e = e;
}

}  // namespace

// Exact: N = |x| x 10^(18-E) rounded half-even, a second half-even rounding when
// the estimate of E was one too low, then half-up at the 16th digit.
Digits exact_digits(double a) {
  int e = estimate_exponent(a);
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
  constexpr uint64_t k18 = 1000000000000000000ULL;
  if (n >= k18) {
    uint64_t q = n / 10;
    const uint64_t rem = n % 10;
    if (rem > 5 || (rem == 5 && (q & 1))) ++q;
    n = q;
    ++e;
  }
  char d18[18];
  for (int k = 17; k >= 0; --k) {
    d18[k] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  Digits out{};
  round_to_15(d18, e, out);
  return out;
}

// Shortest round-trip digits answer exactly when they are 15 or fewer: the
// exact value then lies within half an ulp, too close for digit 16 to cross 5.
// Subnormals (fewer bits) and the two binades where the exponent estimate
// runs high take the exact path.
Digits digits(double a) {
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

template <class Str>
void append_float(Str& out, double x) {
  using C = typename Str::value_type;
  if (x == 0 || std::isnan(x)) {
    if (x == 0) out.push_back(C('0'));
    else for (char c : {'N', 'A', 'N'}) out.push_back(C(c));
    return;
  }
  if (std::signbit(x)) out.push_back(C('-'));
  if (std::isinf(x)) {
    for (char c : {'I', 'N', 'F'}) out.push_back(C(c));
    return;
  }
  const auto d = float_text_detail::digits(std::fabs(x));
  const int e = d.e;
  if (e > 15 || e < -3) {
    out.push_back(C(d.s[0]));
    if (d.len > 1) {
      out.push_back(C('.'));
      for (int k = 1; k < d.len; ++k) out.push_back(C(d.s[k]));
    }
    out.push_back(C('E'));
    char buf[8];
    const auto r = std::to_chars(buf, buf + sizeof buf, e - 1);
    for (const char* p = buf; p < r.ptr; ++p) out.push_back(C(*p));
  } else if (e <= 0) {
    out.push_back(C('0'));
    out.push_back(C('.'));
    for (int k = 0; k < -e; ++k) out.push_back(C('0'));
    for (int k = 0; k < d.len; ++k) out.push_back(C(d.s[k]));
  } else {
    for (int k = 0; k < e; ++k) out.push_back(C(k < d.len ? d.s[k] : '0'));
    if (d.len > e) {
      out.push_back(C('.'));
      for (int k = e; k < d.len; ++k) out.push_back(C(d.s[k]));
    }
  }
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
