#include "text/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tx58 {
namespace {

TEST(FloatToText, PartExamples) {
  EXPECT_EQ(FloatToText(0.0), u"0");
  EXPECT_EQ(FloatToText(-0.0), u"0");
  EXPECT_EQ(FloatToText(100), u"100");
  EXPECT_EQ(FloatToText(-2.5), u"-2.5");
  EXPECT_EQ(FloatToText(0.1 + 0.2), u"0.3");
  EXPECT_EQ(FloatToText(1.0 / 3), u"0.333333333333333");
  EXPECT_EQ(FloatToText(2.0 / 3), u"0.666666666666667");
  EXPECT_EQ(FloatToText(0.0001), u"0.0001");
  EXPECT_EQ(FloatToText(0.00001), u"1E-5");
  EXPECT_EQ(FloatToText(1.5e-7), u"1.5E-7");
  EXPECT_EQ(FloatToText(123456789012345.0), u"123456789012345");
  EXPECT_EQ(FloatToText(999999999999999.9), u"1E15");
  EXPECT_EQ(FloatToText(1e15), u"1E15");
  EXPECT_EQ(FloatToText(1234567890123456.0), u"1.23456789012346E15");
  EXPECT_EQ(FloatToText(12345678901234.25), u"12345678901234.3");
  EXPECT_EQ(FloatToText(10549.28479377435), u"10549.2847937744");
}

}  // namespace
}  // namespace tx58
