// Our sines and cosines give the same bits in every build: the hard arguments
// against values computed with mpmath (tests/trig/check does 10^5 more), the
// fast reductions against the plain one, and the x87 state they need.
#include "geometry/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "endpoints/extract.h"
#include "geometry/geometry.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using ld = long double;

TEST(ExtSinCos, HardArgumentsGiveTheNearestLongDouble) {
  struct Case { ld x, sin, cos; const char* why; };
  // sin and cos: the exact values rounded to the nearest long double (mpmath).
  const Case cases[] = {
      {0x8000000000000000p-63L, 0xD76AA47848677021p-64L, 0x8A51407DA8345C92p-64L, "1"},
      // An arc's end at 180 degrees: the Windows C library's sine was 3e-4 off.
      {0xC90FDAA22168C000p-62L, 0x8D313198A2E03707p-116L, -0x8000000000000000p-63L, "the double nearest pi"},
      {0xC90FDAA22168C000p-63L, 0x8000000000000000p-63L, 0x8D313198A2E03707p-117L, "90 degrees"},
      {0x96CBE3F9990E9000p-61L, -0x8000000000000000p-63L, -0xD3C9CA64F450528Bp-116L, "270 degrees"},
      // Start angles whose radians are large: the two C libraries landed on unrelated points.
      {0xFDFA94D02074B800p-20L, -0xFC25FB1B2D5262A7p-64L, 0xB0F60E2E79F0AAEBp-66L, "1e15 degrees"},
      {0x9B04315407CF4000p-6L, 0xCA53DFAD9086D79Ep-64L, 0x9CD7A5A3D0169A17p-64L, "1e19 degrees"},
      {0x9F114EAD2C022000p954L, 0xF8914DE5B6B724D7p-64L, -0xF4F432B4E1A8B8CFp-66L, "1e308 degrees"},
      // Fractions with 65 and 61 leading zero bits: the normalised path of the reduction.
      {0xFB53D14AA9C2F000p-61L, 0x8000000000000000p-63L, 0xB07D7DFECB9844C9p-115L, "5 pi/2"},
      {0xB562D931650FF800p786L, 0x8000000000000000p-63L, -0x8A5739735D1177A3p-124L,
       "the double nearest a multiple of pi/2"},
      {0x8000000000000000p0L, 0xFFFB6FEA16E2A218p-64L, 0xC1551BAD9E19F383p-70L, "2^63"},
      {0xFFFFFFFFFFFFFFFFp0L, 0xDA9EE3FEC64A4815p-64L, -0x8532032ECA847E58p-64L, "2^64 - 1"},
      // What a tangent's direction takes: a long double, not a double.
      {0x96CBE3F9990E908Dp-61L, -0x8000000000000000p-63L, -0x8D49CA64F450528Bp-116L,
       "pi/2 + the double nearest pi"},
      {0xFFFFFFFFFFFFF800p960L, 0xA297E4C59A74B5B1p-71L, -0xFFFF31767D5BA9E0p-64L, "the largest double"},
      {0xFFFFFFFFFFFFFFFFp16320L, 0xFDFD9D4B6D0E5F7Cp-64L, -0x800BBD0061D4F543p-66L,
       "the largest long double: the end of the table of 2/pi"},
      {0xAB70FE17C79AC800p-1060L, 0xAB70FE17C79AC800p-1060L, 0x8000000000000000p-63L, "1e-300"},
      {0xC7FFFFFFFFFFFFFFp-64L, 0xB44452709A597528p-64L, 0xB5C4C7D4F7DAE916p-64L,
       "the last argument taken unreduced"},
      {0xC800000000000000p-64L, 0xB44452709A597529p-64L, 0xB5C4C7D4F7DAE916p-64L, "the first reduced"},
      {0xFFFFFFFFFFFFFFFFp-71L, 0xFFFF555577777436p-71L, 0xFFFE0000AAAA93E9p-64L, "below the first step"},
      {0x8000000000000000p-70L, 0xFFFF555577777437p-71L, 0xFFFE0000AAAA93E9p-64L, "on the first step's edge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ld s = 0, co = 0;
    ext_sin_cos(c.x, s, co);
    EXPECT_EQ(s, c.sin);
    EXPECT_EQ(co, c.cos);
    ext_sin_cos(-c.x, s, co);  // odd and even
    EXPECT_EQ(s, -c.sin);
    EXPECT_EQ(co, c.cos);
  }
}

TEST(ExtSinCos, ZeroInfinityAndNaN) {
  ld s = 1, c = 0;
  ext_sin_cos(-0.0L, s, c);
  EXPECT_TRUE(s == 0 && std::signbit(s));
  EXPECT_EQ(c, 1);
  ext_sin_cos(0.0L, s, c);
  EXPECT_TRUE(s == 0 && !std::signbit(s));
  for (const ld x : {std::numeric_limits<ld>::infinity(), -std::numeric_limits<ld>::infinity(),
                     std::numeric_limits<ld>::quiet_NaN()}) {
    ext_sin_cos(x, s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
  }
}

TEST(ExtSinCos, FastPathsGiveThePlainRulesBits) {
  // Arguments of every size, as doubles and as long doubles.
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  int differ = 0;
  for (int i = 0; i < 200000; ++i) {
    const ld unit = static_cast<ld>(next() | (1ULL << 63)) * 0x1p-64L;  // [0.5, 1)
    const int k = static_cast<int>(next() % 4);
    const int e = k == 0 ? static_cast<int>(next() % 16) - 2          // a few turns
                  : k == 1 ? static_cast<int>(next() % 80) - 10       // up to 2^70
                  : k == 2 ? static_cast<int>(next() % 2100) - 1050   // the doubles'
                           : static_cast<int>(next() % 32000) - 16000;  // the long doubles'
    ld x = std::ldexp(unit, e);
    if (i % 2 == 0 && std::fabs(x) < std::numeric_limits<double>::max()) x = static_cast<double>(x);
    ld s = 0, c = 0, ps = 0, pc = 0;
    ext_sin_cos(x, s, c);
    ext_sin_cos_plain(x, ps, pc);
    if (s != ps || c != pc) {
      if (++differ <= 5) ADD_FAILURE() << "x = " << std::hexfloat << x;
    }
  }
  EXPECT_EQ(differ, 0);
}

std::uint16_t x87_control_word() {
  std::uint16_t w = 0;
  asm volatile("fnstcw %0" : "=m"(w));
  return w;
}

// Long double arithmetic gives these bits only with the x87 unit at 64-bit
// precision, rounding to nearest: Linux starts every thread so, and MinGW's
// start-up and thread start (fninit) do too, while Windows itself would start
// a thread at 53 bits.
TEST(ExtSinCos, EveryThreadRunsTheX87AtSixtyFourBits) {
  constexpr std::uint16_t kPrecisionAndRounding = 0x0F00, kExtendedNearest = 0x0300;
  EXPECT_EQ(x87_control_word() & kPrecisionAndRounding, kExtendedNearest);
  std::uint16_t other = 0;
  std::thread([&] { other = x87_control_word(); }).join();
  EXPECT_EQ(other & kPrecisionAndRounding, kExtendedNearest);
  EXPECT_EQ(1.0L / 3, 0xAAAAAAAAAAAAAAABp-65L);
}

TEST(ExtSinCos, WrittenCoordinatesAreTheExactSteps) {
  struct Case { double t, x, y; const char* why; };
  // EllipsePointDeg of r = 50 at 0, 0: the doubles of the exact steps (mpmath).
  const Case cases[] = {
      // The Windows build wrote 6.12303176911189E-15.
      {180, -50, 0x1.b939bafcfcfcbp-48, "180 degrees"},
      {1e15, 0x1.148076289e881p+3, -0x1.89fb585a76d0cp+5, "1e15 degrees"},
      {1e19, 0x1.ea21e59fea46ap+4, 0x1.3c230d7f31d2bp+5, "1e19 degrees"},
      {1e308, -0x1.7ebd8f3aa097ap+3, 0x1.846309b6ed7e3p+5, "1e308 degrees"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    double x = 0, y = 0;
    EllipsePointDeg(x, y, 0, 0, 50, 1, 0, c.t);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  // A circle solid's tangent corner just short of pi, over a thousandth.
  double x = 0, y = 0;
  TangentCorner(x, y, 0, 0, 100, 1, 0, 0x1.921fb54442d18p+1 - 0x1p-40, 1e-3);
  EXPECT_EQ(x, -100);
  EXPECT_EQ(y, -0x1.99999bd08dc63p-5);
}

// The answer for the arcs of the fixture, as the Linux build wrote it before
// and the Windows build now writes it too: an end at 180 degrees, start and
// end angles of 1e15, 1e19 and 1e308 degrees.
TEST(ExtSinCos, ArcEndsAtHalfATurnAndFarAnglesAreWrittenAlike) {
  TJGdata jg;
  ASSERT_TRUE(jg.OpenTempFile(
      from_utf8(std::string(TX58_FIXTURES) + "/extract/arc_ends_at_half_a_turn_and_far_angles.txt")));
  jg.S_Init();
  testing_support::ScratchDir dir;
  const auto fn = dir.file(u"JWC_TEMP.TXT");
  GaibuChoices c;
  RunGaibuProc(jg, c, fn, [](std::u16string_view) {});
  TextFile f;
  ASSERT_TRUE(read_text_file(fn, f));
  std::vector<std::string> points;
  for (std::size_t i = 0; i < f.line_count(); ++i) {
    const std::string line = to_utf8(f.line(i));
    if (line.starts_with("pt ")) points.push_back(line);
  }
  const std::vector<std::string> want = {
      "pt 50 0",
      "pt -50 6.12323399573677E-15",  // the Windows C library: 6.12303176911189E-15
      "pt 208.640681342444 -49.2477271144399",
      "pt 243.301270189222 25",
      "pt 443.301270189222 25",
      "pt 430.633275627774 39.517115586956",
      "pt 588.039360414022 48.5483583728053",
      "pt 643.301270189222 25",
  };
  EXPECT_EQ(points, want);
}

}  // namespace
}  // namespace tx58
