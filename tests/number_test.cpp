#include "text/number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "text/detail/float_digits.h"
#include "text/strings.h"

namespace tx58 {
namespace {

std::string u8(std::u16string_view s) { return to_utf8(s); }

TEST(FloatToText, Examples) {
  struct Case { double x; const char* want; };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "0"},  // never "-0"
      {100, "100"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {2, "2"},
      {1000, "1000"},
      {1e14, "100000000000000"},  // integral up to 15 digits: plain
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E15"},  // carry across all nines gains a digit
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {-0.00001, "-1E-5"},
      {1.5e-7, "1.5E-7"},
      {0.9999999999999999, "1"},  // largest double below 1
      {1e23, "1E23"},             // the double is 9.99999999999999916e22
      {std::numeric_limits<double>::max(), "1.79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(u8(FloatToText(c.x)), c.want);
  }
}

// Doubles where the digit rule differs from one correct rounding to 15 digits;
// the expected texts were worked out with exact rational arithmetic.
TEST(FloatToText, WhereTheRuleDiffersFromCorrectRounding) {
  struct Case { double x; const char* want; const char* correctly_rounded; };
  const Case cases[] = {
      // Exact tie at digit 16 rounds up, not to even.
      {12345678901234.25, "12345678901234.3", "12345678901234.2"},
      // Rounding to 18 digits first turns ...4999 into ...500, then up.
      {10549.28479377435, "10549.2847937744", "10549.2847937743"},
      // Exponent estimate one too low: 19 digits rounded, then again to 18.
      {0x1.caeb4f415d9cep+33, "15398772354.7314", "15398772354.7313"},
      {0x1.ece2e62996139p-10, "0.00188021211433494", "0.00188021211433493"},
      {0x1.58ebd871b17b9p+106, "1.09309914188374E32", "1.09309914188373E32"},
      // The two binades where the estimate runs one too high: 14 digits
      // behind a leading zero, still the right value.
      {0x1p-877, "0.99241610332961E-264", "9.9241610332961E-265"},
      {0x1p-681, "0.99671949510976E-205", "9.96719495109757E-206"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(u8(FloatToText(c.x)), c.want);
    EXPECT_NE(std::string(c.want), c.correctly_rounded);
    EXPECT_EQ(u8(FloatToText(-c.x)), std::string("-") + c.want);
  }
}

// The digits of the fast paths and of the exact rule, which must agree.
void check_paths_agree(double a) {
  const auto f = float_text_detail::digits(a);
  const auto e = float_text_detail::exact_digits(a);
  ASSERT_EQ(std::string(f.s, static_cast<std::size_t>(f.len)),
            std::string(e.s, static_cast<std::size_t>(e.len)))
      << std::hexfloat << a;
  ASSERT_EQ(f.e, e.e) << std::hexfloat << a;
}

// The shortest-digits shortcut must agree with the exact digit rule everywhere.
TEST(FloatToText, FastPathMatchesExactPath) {
  std::mt19937_64 rng(58);
  std::uniform_int_distribution<int> digits(1, 15), exp10(-30, 30);
  for (int i = 0; i < 200000; ++i) {
    // Any bit pattern of a finite positive double.
    uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFULL;
    double a;
    std::memcpy(&a, &bits, sizeof a);
    if (std::isfinite(a) && a > 0) check_paths_agree(a);
    // Short decimals, as drawings hold them: these take the shortcut.
    const int n = digits(rng);
    uint64_t m = rng() % 1000000000000000ULL;
    for (int k = 15; k > n; --k) m /= 10;
    if (m == 0) m = 1;
    check_paths_agree(static_cast<double>(m) * std::pow(10.0, exp10(rng)));
    // Subnormals with few bits have short shortest forms but wide gaps.
    const uint64_t sub = (rng() >> (12 + rng() % 52)) | 1;
    std::memcpy(&a, &sub, sizeof a);
    check_paths_agree(a);
  }
}

TEST(FloatToText, IntegerPathMatchesExactPath) {
  // Magnitudes where the digits come from integer arithmetic, and just beyond.
  std::mt19937_64 rng(932);
  std::uniform_int_distribution<int> binade(-40, 64);
  for (int i = 0; i < 300000; ++i) {
    // Any mantissa in the binades from 2^-40 to 2^64.
    const double a = std::ldexp(1.0 + static_cast<double>(rng() >> 12) * 0x1p-52, binade(rng));
    check_paths_agree(a);
    // Its neighbours, which may sit on the other side of a rounding.
    check_paths_agree(std::nextafter(a, 0.0));
    check_paths_agree(std::nextafter(a, 1e300));
  }
  // Ties and near-ties at digits 16 and 19, and carries across all nines.
  for (double base : {12345678901234.25, 0.5, 1.0, 999999999999999.5, 9999999999999.995,
                      0.00099999999999999995, 1e-10, 1e18, 1.8e19, 123.4565}) {
    double a = base;
    for (int k = 0; k < 50; ++k) a = std::nextafter(a, 0.0);
    for (int k = 0; k < 100; ++k, a = std::nextafter(a, 1e300)) check_paths_agree(a);
  }
}

TEST(IntToText, Values) {
  EXPECT_EQ(u8(IntToText(0)), "0");
  EXPECT_EQ(u8(IntToText(42)), "42");
  EXPECT_EQ(u8(IntToText(-7)), "-7");
  EXPECT_EQ(u8(IntToText(std::numeric_limits<int32_t>::min())), "-2147483648");
  EXPECT_EQ(u8(IntToText(std::numeric_limits<int32_t>::max())), "2147483647");
  EXPECT_EQ(u8(BoolToText(true)), "1");
  EXPECT_EQ(u8(BoolToText(false)), "0");
}

TEST(TextToBool, Words) {
  struct Case { const char16_t* s; bool want; };
  const Case cases[] = {
      {u"TRUE", true}, {u"true", true}, {u"T", true}, {u"tr", true}, {u"Tru", true},
      {u"1", true},    {u"１", true},   {u"○", true}, {u"ON", true}, {u"on", true},
      {u"On", true},   {u"真", true},   {u"正", true},
      {u"", false},
      {u"0", false},
      {u"false", false},
      {u"YES", false},
      {u"True ", false},  // no trimming
      {u" 1", false},
      {u"２", false},     // only the full-width one counts
      {u"ｔｒｕｅ", false},  // full-width letters upper-case to full-width
      {u"TRUEE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.s));
    EXPECT_EQ(TextToBool(c.s), c.want);
  }
}

TEST(TextToInt, Grammar) {
  struct Case { const char16_t* s; int32_t want; };
  const Case cases[] = {
      {u"42", 42},
      {u"  42", 42},  // leading spaces skipped
      {u"42 ", 0},    // trailing ones are not
      {u"\t42", 0},   // only U+0020 is a space
      {u"+7", 7},
      {u"-0012", -12},
      {u"$1F", 31},
      {u"x1f", 31},
      {u"X1F", 31},
      {u"0x1F", 31},
      {u"0X1f", 31},
      {u"-$10", -16},
      {u"$", 0},
      {u"0x", 0},
      {u"+", 0},
      {u"-", 0},
      {u"$FFFFFFFF", -1},           // a 32-bit pattern
      {u"-$FFFFFFFF", 1},           // minus negates the pattern
      {u"$80000000", -2147483647 - 1},
      {u"$000000001", 1},           // leading zeros do not count as digits
      {u"$100000000", 0},           // nine significant digits
      {u"2147483647", 2147483647},
      {u"2147483648", 0},
      {u"-2147483648", -2147483647 - 1},
      {u"-2147483649", 0},
      {u"99999999999999999999999", 0},
      {u"1.5", 0},
      {u"", 0},
      {u"00x1F", 0},  // the prefix 0x stands only at the start
      {u"１２", 0},   // full-width digits are not digits
      {u"- 5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.s));
    EXPECT_EQ(TextToInt(c.s), c.want);
  }
}

TEST(TextToFloat, Grammar) {
  struct Case { const char16_t* s; double want; };
  const Case cases[] = {
      {u"1.5", 1.5},
      {u"-2.5e3", -2500},
      {u"1E-3", 0.001},
      {u".5", 0.5},
      {u"5.", 5},
      {u"+5", 5},
      {u"  3", 3},
      {u"1,5", 0},  // the separator is always '.'
      {u"1e", 0},
      {u"1e+", 0},
      {u"-", 0},
      {u".", 0},
      {u"3 ", 0},
      {u"", 0},
      {u"nan", 0},
      {u"inf", 0},
      {u"0x10", 0},
      {u"1e5.5", 0},
      {u"12345678901234.25", 12345678901234.25},
      {u"0.1", 0.1},  // correctly rounded
      {u"1e-999", 0},
      {u"0.000e999", 0},  // zero stays zero whatever the exponent
      {u"1e000000000000000000000002", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.s));
    EXPECT_EQ(TextToFloat(c.s), c.want);
  }
  // Out of range: infinity of the right sign, never a failure.
  EXPECT_EQ(TextToFloat(u"1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToFloat(u"-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToFloat(u"123456789e99999999999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToFloat(u"0.0001e309"), 1e305);
}

TEST(TextToFloat, LongMantissaIsExact) {
  // 400 digits of 1/3 shifted: the value must still round correctly.
  std::u16string s = u"0.";
  s.append(400, u'3');
  EXPECT_EQ(TextToFloat(s), 1.0 / 3);
  std::u16string big(100000, u'9');
  EXPECT_EQ(TextToFloat(big), std::numeric_limits<double>::infinity());
}

TEST(TextToFloat, ShortDecimalsRoundCorrectly) {
  // Up to 19 digits with a point anywhere and exponents around the limits of
  // exact powers of ten: the same double as a correctly rounding parser.
  std::mt19937_64 rng(2);
  std::uniform_int_distribution<int> len(1, 20), exp(-30, 30), coin(0, 3);
  for (int i = 0; i < 200000; ++i) {
    const bool negative = coin(rng) == 0;
    std::string text = negative ? "-" : "";
    const int n = len(rng);
    // Sometimes the first 16 digits of 2^53 + 1, so that m passes 2^53.
    const bool big = coin(rng) == 0;
    const std::size_t point = rng() % static_cast<std::size_t>(std::max(n, 16) + 1);
    for (int k = 0; k < std::max(n, big ? 16 : 0); ++k) {
      if (coin(rng) != 0 && static_cast<std::size_t>(k) == point) text += '.';
      text += static_cast<char>(big && k < 16 ? "9007199254740993"[k] : '0' + rng() % 10);
    }
    if (coin(rng) == 0) {
      text += 'e';
      text += std::to_string(exp(rng));
    }
    // from_chars takes no sign and no bare point first: give it the digits alone.
    std::string plain = text.substr(negative ? 1 : 0);
    if (plain[0] == '.') plain = '0' + plain;
    double want = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), want);
    if (negative) want = -want;
    ASSERT_EQ(TextToFloat(std::u16string(text.begin(), text.end())), want) << text;
  }
}

TEST(TextToFloat, ReadsWhatFloatToTextWrote) {
  std::mt19937_64 rng(1);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng() & 0x7FEFFFFFFFFFFFFFULL;
    double x;
    std::memcpy(&x, &bits, sizeof x);
    const double back = TextToFloat(FloatToText(x));
    ASSERT_LE(std::fabs(back - x), std::fabs(x) * 6e-15) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace tx58
