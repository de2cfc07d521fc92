/*
 * Checks the dialog's pixel arithmetic: a rounding multiply-divide, the lengths scaled with it,
 * and the control rectangles placed at a given density. Fixed tables pin exact results for the
 * rounding, the form and font sizes and the caption heights. The layout itself is tested by rules
 * applied to the whole of kControls, so a control added there is covered without a new case.
 * Nothing here opens a window; the one system call is the arithmetic MulDiv on Windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

#include "app/dialog_layout.h"

namespace tx58 {
namespace {

// From 100 % to 300 % of 96; the steps between whole multiples, such as 120 and 168, are where
// edges land on fractions of a pixel.
constexpr int kDpis[] = {96, 120, 144, 168, 192, 240, 288};

TEST(DialogScale, RoundsAsMulDiv) {
  struct Case {
    int a, b, c, want;
  };
  const Case cases[] = {
      {13, 120, 96, 16},    // 16.25 down
      {13, 144, 96, 20},    // 19.5: a half goes up
      {470, 120, 96, 588},  // 587.5
      {229, 144, 96, 344},  // 343.5
      {229, 120, 96, 286},  // 286.25
      {1, 144, 96, 2},      // 1.5
      {1, 120, 96, 1},      // 1.25
      {0, 192, 96, 0},
      {-3, 144, 96, -5},   // -4.5: a half goes away from zero
      {-13, 120, 96, -16},  // -16.25
      {3000000, 192, 96, 6000000},  // the product exceeds 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
    EXPECT_EQ(mul_div(c.a, c.b, c.c), c.want);
#ifdef _WIN32
    // The system function confirms the expected column too, so the table cannot drift from it.
    EXPECT_EQ(mul_div(c.a, c.b, c.c), MulDiv(c.a, c.b, c.c));
#endif
  }
}

TEST(DialogScale, AtTheBaseDensityEveryPixelStays) {
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.id);
    // Leaving out the density must mean the same as passing kBaseDpi.
    const PixelRect a = *client_rect(c.id), b = *client_rect(c.id, kBaseDpi);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
  }
  EXPECT_EQ(scaled_length(kFontPixels, kBaseDpi), kFontPixels);
  EXPECT_EQ(scaled_length(kClientWidth, kBaseDpi), kClientWidth);
  EXPECT_EQ(scaled_length(kClientHeight, kBaseDpi), kClientHeight);
}

TEST(DialogScale, FormAndFontAtTheCommonScales) {
  struct Case {
    int dpi, font, width, height;
  };
  const Case cases[] = {
      {96, 13, 470, 229},   // 100 %
      {120, 16, 588, 286},  // 125 %
      {144, 20, 705, 344},  // 150 %
      {192, 26, 940, 458},  // 200 %
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(scaled_length(kFontPixels, c.dpi), c.font);
    EXPECT_EQ(scaled_length(kClientWidth, c.dpi), c.width);
    EXPECT_EQ(scaled_length(kClientHeight, c.dpi), c.height);
  }
}

TEST(DialogScale, ControlsStayApartAndInsideAtEveryScale) {
  for (int dpi : kDpis) {
    const int width = scaled_length(kClientWidth, dpi), height = scaled_length(kClientHeight, dpi);
    for (const auto& a : kControls) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, control " << a.id);
      const PixelRect ra = *client_rect(a.id, dpi);
      EXPECT_GE(ra.left, 0);
      EXPECT_GE(ra.top, 0);
      EXPECT_LE(ra.right(), width);
      EXPECT_LE(ra.bottom(), height);
      // Each rectangle is within a pixel of the exact scaled one.
      const PixelRect base = *client_rect(a.id);
      // Multiplied out to stay in integers: 13 wide at 120 dpi is exactly 16.25, and 16 gives |16
      // * 96 - 13 * 120| = 24, within 96. A whole pixel is allowed because two edges rounded
      // separately can each be half a pixel off.
      EXPECT_LE(std::abs(ra.width * kBaseDpi - base.width * dpi), kBaseDpi);
      EXPECT_LE(std::abs(ra.height * kBaseDpi - base.height * dpi), kBaseDpi);
      // Child rectangles are in form coordinates, not relative to the parent, so they compare
      // directly.
      if (a.parent != kForm) {
        const PixelRect p = *client_rect(a.parent, dpi);
        EXPECT_GE(ra.left, p.left);
        EXPECT_GE(ra.top, p.top);
        EXPECT_LE(ra.right(), p.right());
        EXPECT_LE(ra.bottom(), p.bottom());
      }
      for (const auto& b : kControls) {
        // Takes each pair once and only among siblings, since a child necessarily overlaps its
        // parent.
        if (a.id >= b.id || a.parent != b.parent) continue;
        SCOPED_TRACE(b.id);
        const PixelRect rb = *client_rect(b.id, dpi);
        // One separating side is enough, and touching edges count as apart.
        EXPECT_TRUE(ra.right() <= rb.left || rb.right() <= ra.left || ra.bottom() <= rb.top ||
                    rb.bottom() <= ra.top);
      }
    }
  }
}

TEST(DialogScale, CaptionRoomAboveTheFirstControl) {
  struct Case {
    ControlId group;
    int dpi, want;
  };
  const Case cases[] = {
      {kGroupBox1, 96, 16},   // the first check box 16 pixels below the box's top
      {kGroupBox2, 96, 24},   // the first radio button lower
      {kGroupBox1, 144, 24},
      {kGroupBox1, 120, 20},
      {kMemo1, 96, 161},      // nothing inside: the whole height
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " at " << c.dpi);
    EXPECT_EQ(caption_room(c.group, c.dpi), c.want);
  }
}

}  // namespace
}  // namespace tx58
