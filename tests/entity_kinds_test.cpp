#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/entity_kinds.h"

namespace tx58 {
namespace {

// What a walk over the held entities saw: kind name, EntNo position and layer.
struct Seen {
  std::string name;
  std::size_t at;
  int lay;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::vector<Seen> walk(const TJGdata& d) {
  std::vector<Seen> seen;
  for_each_entity(d, [&](std::size_t i, auto kind, const auto& r) {
    seen.push_back({std::string(kind.name()), i, r.att.Lay});
  });
  return seen;
}

TEST(EntityKinds, WalkFollowsEntNoOrderAcrossKinds) {
  TJGdata d;
  d.read_temp_text(
      u"ly1\n0 0 1 1\nly2\nci 0 0 5\nly3\nsl 0 0 1 0 1 1\nly4\n2 2 3 3\n"
      u"ly5\nBL 0 0 block\nly6\nch 0 0 1 0 \"text\n");
  const std::vector<Seen> want = {{"line", 0, 1},   {"circle", 1, 2}, {"solid3", 2, 3},
                                  {"line", 3, 4},   {"block", 4, 5},  {"text", 5, 6}};
  EXPECT_EQ(walk(d), want);
}

// Counts and EntNo are public: an entry that names no held record is passed
// over, never read out of bounds.
TEST(EntityKinds, EntriesThatNameNoRecordArePassedOver) {
  struct Case {
    const char* why;
    TJwwEntNo entry;
  };
  const Case cases[] = {
      {"unknown kind code", {16, 0}},
      {"kind code 0", {0, 0}},
      {"index beyond the count", {kKindLine, 1}},
      {"negative index", {kKindLine, -1}},
      {"index beyond the array", {kKindLine, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.read_temp_text(u"0 0 1 1\n");
    d.EntNo[1] = c.entry;
    d.EntN = 2;
    EXPECT_EQ(walk(d), (std::vector<Seen>{{"line", 0, 0}}));
    EXPECT_FALSE(visit_entity(d, c.entry, [](auto, const auto&) {}));
  }
}

// The kinds sharing one record type are told apart by their code.
TEST(EntityKinds, SharedRecordTypesKeepTheirOwnKind) {
  TJGdata d;
  d.read_temp_text(
      u"sc 0 0 1 1 0 0 1 0\nse 0 0 1 1 0 0 1 0\nso 0 0 2 1 0 0 1 1\nsg 0 0 2 1 0 0 1 1\n");
  std::vector<std::string> names;
  std::vector<int> codes;
  for_each_entity(d, [&](std::size_t, auto kind, const auto&) {
    names.emplace_back(kind.name());
    codes.push_back(kind.code);
  });
  EXPECT_EQ(names, (std::vector<std::string>{"solidC", "solidE", "solidO", "solidG"}));
  EXPECT_EQ(codes, (std::vector<int>{kKindSldC, kKindSldE, kKindSldO, kKindSldG}));
}

}  // namespace
}  // namespace tx58

namespace tx58 {
namespace {

// A move shifts positions only: a text's direction vector and an arc's
// radius and angles stay, a dimension's line and text origin both move.
TEST(EntityKinds, PositionsAreWhatAMoveShifts) {
  TJGdata d;
  d.read_temp_text(
      u"ch 1 2 3 4 \"t\nci 1 2 3 10 20 1 0\nmsg\n0 0 5 0\ncs 1 1 1 0 \"5\nsl 0 0 1 0 1 1\n");
  for_each_kind([&](auto kind) {
    for (auto& r : kind.records(d)) {
      for_each_position(r, [](double& x, double& y) {
        x += 100;
        y += 1000;
      });
    }
  });
  const TJwwEntText& t = d.EntText[0];
  EXPECT_EQ((std::vector<double>{t.x1, t.y1, t.x2, t.y2}), (std::vector<double>{101, 1002, 3, 4}));
  const TJwwEntArc& a = d.EntArc[0];
  EXPECT_EQ((std::vector<double>{a.cx, a.cy, a.cr, a.sa, a.ea}),
            (std::vector<double>{101, 1002, 3, 10, 20}));
  const TJwwEntDim& m = d.EntDim[0];
  EXPECT_EQ((std::vector<double>{m.lin.x1, m.lin.y1, m.lin.x2, m.lin.y2, m.txt.x1, m.txt.y1,
                                 m.txt.x2, m.txt.y2}),
            (std::vector<double>{100, 1000, 105, 1000, 101, 1001, 1, 0}));
  const TJwwEntSld3& s = d.EntSld3[0];
  EXPECT_EQ((std::vector<double>{s.x1, s.y1, s.x3, s.y3}), (std::vector<double>{100, 1000, 101, 1001}));
}

}  // namespace
}  // namespace tx58
