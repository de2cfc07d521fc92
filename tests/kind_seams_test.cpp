// Every place a kind must reach, tried for every kind of AllKinds: a kind
// added to the list without its sample here does not compile, and one that
// the reader, the bulk writer or the picture misses fails below.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "app/preview.h"
#include "app/preview_shapes.h"
#include "exchange/entity_kinds.h"
#include "exchange/geometry_ops.h"
#include "tests/reader_support.h"

namespace tx58 {
namespace {

using testing_support::lines_of;
using testing_support::read_text;

// Sample<Kind>: input the reader turns into one record of the kind (and
// nothing else), and whether the bulk writer writes such a record back.
template <class Kind>
struct Sample;

#define TX58_SAMPLE(Kind, Text, Written)                  \
  template <>                                             \
  struct Sample<Kind> {                                   \
    static constexpr std::u16string_view text = Text;     \
    static constexpr bool written = Written;              \
  }

TX58_SAMPLE(LineKind, u"0 0 10 0\n", true);
TX58_SAMPLE(CircleKind, u"ci 0 0 5\n", true);
TX58_SAMPLE(ArcKind, u"ci 0 0 5 0 90 1 0\n", true);
TX58_SAMPLE(TextKind, u"ch 0 0 1 0 \"abc\n", true);
TX58_SAMPLE(PntKind, u"pt 1 2\n", true);
TX58_SAMPLE(MarkKind, u"pt 1 2 1.5 30 3\n", true);
TX58_SAMPLE(DimKind, u"msg\n0 0 10 0\ncs 5 1 2 0 \"10\n", true);
TX58_SAMPLE(BlkKind, u"BL 0 0 door\n", false);  // blocks are never written back
TX58_SAMPLE(Sld2Kind, u"sl 0 0 1 1\n", true);
TX58_SAMPLE(Sld3Kind, u"sl 0 0 1 0 1 1\n", true);
TX58_SAMPLE(Sld4Kind, u"sl 0 0 2 0 2 2 0 2\n", true);
TX58_SAMPLE(SldCKind, u"sc 1 2 3 1 0 0 1 0\n", true);
TX58_SAMPLE(SldEKind, u"se 1 2 3 1 0 0 1 100\n", true);
TX58_SAMPLE(SldOKind, u"so 1 2 3 1 0 0 1 1.5\n", true);
TX58_SAMPLE(SldGKind, u"sg 1 2 3 1 0 0 1 1.5\n", true);

#undef TX58_SAMPLE

// How many records of each kind d holds, as "line 1, arc 0, ...".
std::string held_text(const TJGdata& d) {
  std::string s;
  for_each_kind([&](auto kind) {
    s += std::string(kind.name()) + ' ' + std::to_string(kind.count(d)) + ", ";
  });
  return s;
}

// A kind the reader never fills is simply never read: every kind has a line rule.
TEST(KindSeams, EveryKindHasAReaderRule) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(std::string(K::name()));
    const auto d = read_text(Sample<K>::text);
    EXPECT_EQ(K::count(*d), 1) << held_text(*d);
    EXPECT_EQ(d->EntN, 1) << held_text(*d);
    ASSERT_GE(d->EntN, 1);
    EXPECT_EQ(d->EntNo[0].yn, K::code);
  });
}

// The bulk writer writes every kind back, or its sample says it does not.
TEST(KindSeams, EveryKindIsWrittenByTheBulkWriterOrDeclaredNot) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(std::string(K::name()));
    const auto d = read_text(Sample<K>::text);
    d->S_Init();
    d->S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    std::u16string text;
    for (const auto& line : lines_of(*d)) text += line + u"\n";
    const auto back = read_text(text);
    EXPECT_EQ(K::count(*back), Sample<K>::written ? 1 : 0) << held_text(*back);
  });
}

// The picture draws every kind it has a group for: the group's class is in
// the picture once the kind's sample is read.
TEST(KindSeams, EveryDrawnKindIsInThePicture) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    using D = preview::Drawn<K>;
    SCOPED_TRACE(std::string(K::name()));
    const auto d = read_text(Sample<K>::text);
    d->S_Init();
    const std::string svg = preview_svg(*d, GaibuChoices{});
    const std::string group = "<g class=\"" + std::string(D::name);
    if constexpr (preview::kDrawn<K>) {
      EXPECT_NE(svg.find(group), std::string::npos);
    } else {
      // Not drawn: no group but the run's points.
      EXPECT_EQ(svg.find("<g class=\""), svg.find("<g class=\"end"));
    }
  });
}

// Every drawn class has its look in the picture's style sheet: without one a
// new kind's group is drawn in the browser's default black fill.
TEST(KindSeams, EveryDrawnKindHasAStyle) {
  const auto d = read_text(u"");
  const std::string svg = preview_svg(*d, GaibuChoices{});
  const std::string style = svg.substr(0, svg.find("</style>"));
  for_each_kind([&](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(std::string(K::name()));
    if constexpr (preview::kDrawn<K>) {
      const std::string cls = "." + std::string(preview::Drawn<K>::name);
      bool found = false;
      for (auto at = style.find(cls); at != std::string::npos; at = style.find(cls, at + 1)) {
        const char next = style[at + cls.size()];
        found = found || next == '{' || next == ',' || next == ' ';
      }
      EXPECT_TRUE(found) << cls;
    }
  });
}

// Moving and scaling reach every kind: a record whose positions are not in
// for_each_position, or whose radii are not scaled, leaves its bounds behind.
TEST(KindSeams, EveryKindMovesAndScalesWithTheSelection) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(std::string(K::name()));
    const auto d = read_text(Sample<K>::text);
    const Bounds b = selection_bounds(*d);
    ASSERT_FALSE(b.empty);
    move_all(*d, 100, 200);
    const Bounds m = selection_bounds(*d);
    EXPECT_EQ(m.x1, b.x1 + 100);
    EXPECT_EQ(m.y1, b.y1 + 200);
    EXPECT_EQ(m.x2, b.x2 + 100);
    EXPECT_EQ(m.y2, b.y2 + 200);
    ASSERT_TRUE(scale_all(*d, 0, 0, 2));
    const Bounds s = selection_bounds(*d);
    EXPECT_NEAR(s.x1, 2 * m.x1, 1e-9);
    EXPECT_NEAR(s.y1, 2 * m.y1, 1e-9);
    EXPECT_NEAR(s.x2, 2 * m.x2, 1e-9);
    EXPECT_NEAR(s.y2, 2 * m.y2, 1e-9);
  });
}

// Mirroring reaches every kind: in x = 5 each record changes, its bounds (but
// for a text's, which count its start alone) become their mirror image, and
// mirroring again gives the record back.
TEST(KindSeams, EveryKindMirrorsWithTheSelection) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    SCOPED_TRACE(std::string(K::name()));
    const auto before = read_text(Sample<K>::text);
    const auto d = read_text(Sample<K>::text);
    const Bounds b = selection_bounds(*d);
    ASSERT_TRUE(mirror_all(*d, 5, 0, 5, 1));
    EXPECT_FALSE(K::records(*d)[0] == K::records(*before)[0]);
    if constexpr (!std::is_same_v<K, TextKind> && !std::is_same_v<K, DimKind>) {
      const Bounds m = selection_bounds(*d);
      EXPECT_NEAR(m.x1, 10 - b.x2, 1e-9);
      EXPECT_NEAR(m.y1, b.y1, 1e-9);
      EXPECT_NEAR(m.x2, 10 - b.x1, 1e-9);
      EXPECT_NEAR(m.y2, b.y2, 1e-9);
    }
    ASSERT_TRUE(mirror_all(*d, 5, 0, 5, 1));
    EXPECT_EQ(K::records(*d)[0], K::records(*before)[0]);
  });
}

}  // namespace
}  // namespace tx58
