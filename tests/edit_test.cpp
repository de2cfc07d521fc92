/*
 * Exercises the calls that append, insert, replace and remove entity records in a TJGdata, and the
 * helpers that choose attributes, number curves and list what writing back would lose. The same
 * rules are checked from two sides: against the drawing's arrays, where EntNo must name each
 * record in file order, and against the command writer, whose output decides what counts as a
 * valid record. Tests get a drawing from text, from a file in the tree or from A_ calls, edit it,
 * then compare counts, order strings or written lines. sample supplies full records and the Case
 * tables hold the edge values.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "exchange/check.h"
#include "exchange/edit.h"
#include "exchange/entity_kinds.h"
#include "platform/args.h"
#include "platform/file.h"
#include "reader_support.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::file_order_consistent;
using testing_support::Lines;
using testing_support::lines_of;
using testing_support::read_text;

// Two levels up from the fixtures folder is the base for name, so callers give paths such as
// "samples/sample.txt". The path is built as UTF-8 and converted once at the end.
std::u16string in_tree(const std::string& name) {
  return from_utf8(std::string(TX58_FIXTURES) + "/../../" + name);
}

// An attribute unlike the running one and unlike any start value.
constexpr TJwwEntAttr kOwn{0, 3, 4, 5, 6, 7, 2};

// A record of Kind the writer writes, every field set.
template <class Kind>
typename Kind::record_type sample() {
  using R = typename Kind::record_type;
  // Value-initialised, so a field that no branch sets is zero and two samples of one kind compare
  // equal. The branches test the record type and not the kind: SldCKind and SldEKind share one
  // record type and so get the same values.
  R r{};
  r.att = kOwn;
  if constexpr (std::is_same_v<R, TJwwEntLine>) {
    r.CrvNo = 4, r.x1 = 1, r.y1 = 2, r.x2 = 3, r.y2 = 4;
  } else if constexpr (std::is_same_v<R, TJwwEntCircle>) {
    r.cx = 1, r.cy = 2, r.cr = 3;
  } else if constexpr (std::is_same_v<R, TJwwEntArc>) {
    r.cx = 1, r.cy = 2, r.cr = 3, r.sa = 10, r.ea = 20, r.he = 0.5, r.ka = 30;
  } else if constexpr (std::is_same_v<R, TJwwEntText>) {
    // The size is given in mw, mh and md with cn 0, and the string has a space at each end, so a
    // copy that trimmed the text or took a numbered size would compare unequal.
    r.no = 7, r.cc = 3, r.cn = 0, r.mw = 1.5, r.mh = 2.5, r.md = 0.25;
    r.x1 = 1, r.y1 = 2, r.x2 = 0, r.y2 = 1, r.fo = u"<明朝>", r.st = u" 端点 ";
  } else if constexpr (std::is_same_v<R, TJwwEntPnt>) {
    r.px = 1, r.py = 2;
  } else if constexpr (std::is_same_v<R, TJwwEntMark>) {
    r.px = 1, r.py = 2, r.bai = 3, r.ang = 45, r.cod = 5;
  } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
    // A dimension holds a whole line and a whole text. The text's colour is set to 9 while the
    // dimension keeps kOwn's, so an append that spread one attribute over all three parts would be
    // noticed.
    r.lin = sample<LineKind>();
    r.lin.CrvNo = 0;
    r.txt = sample<TextKind>();
    r.txt.no = 2;
    r.txt.att.Col = 9;
  } else if constexpr (std::is_same_v<R, TJwwEntSld2>) {
    r.Color = 0x123456, r.x1 = 1, r.y1 = 2, r.x2 = 3, r.y2 = 4;
  } else if constexpr (std::is_same_v<R, TJwwEntSld3>) {
    // The corners must stay apart in the solid samples: a triangle with P3 on P1 is refused, and
    // EveryKindKeepsEveryField needs each sample to be accepted.
    r.Color = 0x123456, r.x1 = 0, r.y1 = 0, r.x2 = 1, r.y2 = 0, r.x3 = 0, r.y3 = 1;
  } else if constexpr (std::is_same_v<R, TJwwEntSld4>) {
    r.Color = 0x123456, r.x1 = 0, r.y1 = 0, r.x2 = 1, r.y2 = 0, r.x3 = 1, r.y3 = 1;
    r.x4 = 0, r.y4 = 1;
  } else if constexpr (std::is_same_v<R, TJwwEntSldC>) {
    r.Color = 0x123456, r.cx = 1, r.cy = 2, r.cr = 3, r.he = 0.5, r.ka = 0.1, r.sa = 0.2;
    r.da = 0.3, r.fl = 100;
  } else if constexpr (std::is_same_v<R, TJwwEntSldD>) {
    r.Color = 0x123456, r.cx = 1, r.cy = 2, r.cr = 3, r.he = 0.5, r.ka = 0.1, r.sa = 0.2;
    r.da = 0.3, r.ri = 1;
  }
  return r;
}

// Every count, EntNo and its length: what a refused call must not touch.
struct Counts {
  std::array<int, kKindCount> n;  // by place in AllKinds
  std::vector<TJwwEntNo> ent_no;
  friend bool operator==(const Counts&, const Counts&) = default;
};

Counts counts(const TJGdata& d) {
  Counts c{{}, d.EntNo};
  // Each count goes to the kind's place in AllKinds, so the array does not depend on the order in
  // which for_each_kind visits. EntNo is copied whole, with the slots past EntN, so growth alone
  // makes two Counts differ.
  for_each_kind([&](auto kind) { c.n[AllKinds::index_of(kind.code)] = kind.count(d); });
  return c;
}

// Three entities read, so that entry and index are not 0, and a running
// attribute unlike kOwn.
std::unique_ptr<TJGdata> holding_three() {
  // One line, one circle and one point. A further line therefore gets entry 3 and index 1, while
  // the first text gets entry 3 and index 0, so a mix-up of the two numbers shows.
  auto d = read_text(u"lg2\nly1\nlc3\n0 0 1 0\nci 0 0 1\npt 1 1\n");
  // Set after the read, so the three entities keep what the text gave them and only a later
  // addition could pick these values up.
  d->A_Lay(9);
  d->A_Col(8, 0);
  d->A_Attr(16);
  return d;
}

TEST(AppendRecord, EveryKindKeepsEveryField) {
  for_each_kind([](auto kind) {
    using K = decltype(kind);
    // The test has to be if constexpr: the body is then not instantiated for BlkKind, for which
    // sample and append_record would otherwise have to compile.
    if constexpr (!std::is_same_v<K, BlkKind>) {
      SCOPED_TRACE(std::string(kind.name()));
      auto d = holding_three();
      const auto r = sample<K>();
      // The expected index is the count before the append, as a new record goes behind the last
      // one of its own kind.
      const int before = kind.count(*d);
      const Appended a = append_record<K>(*d, r);
      // Inside this lambda a failed ASSERT leaves only the lambda, so the remaining kinds are
      // still tried. It must come before EntNo and the record are looked up with the answer.
      ASSERT_TRUE(a);
      EXPECT_EQ(a.entry, 3);
      EXPECT_EQ(a.index, before);
      EXPECT_EQ(d->EntN, 4);
      EXPECT_EQ(d->EntNo[3], (TJwwEntNo{K::code, before}));
      ASSERT_NE(K::at(*d, a.index), nullptr);
      EXPECT_EQ(*K::at(*d, a.index), r);  // nothing from the running attribute
      EXPECT_TRUE(file_order_consistent(*d));
    }
  });
}

TEST(AppendRecord, OverloadsPickTheKind) {
  // The entries are used as indices without a check, so the samples must be ones that are
  // accepted: a refusal answers -1, which the cast would turn into a huge index.
  auto d = holding_three();
  // The shared record types default to the circle solid and the ring solid.
  EXPECT_EQ(d->EntNo[static_cast<std::size_t>(append_record(*d, sample<SldCKind>()).entry)].yn,
            kKindSldC);
  EXPECT_EQ(d->EntNo[static_cast<std::size_t>(append_record(*d, sample<SldOKind>()).entry)].yn,
            kKindSldO);
  EXPECT_EQ(d->EntNo[static_cast<std::size_t>(append_record(*d, sample<LineKind>()).entry)].yn,
            kKindLine);
  // The circumference solid and the ring of constant width share their record types with the two
  // kinds above, so a wrong pick would be counted here.
  EXPECT_EQ(d->EntSldEN, 0);
  EXPECT_EQ(d->EntSldGN, 0);
}

// Each row: a record and whether its entity command writes a line; the
// append adds exactly those, and a refusal changes nothing.
TEST(AppendRecord, AddedExactlyWhenTheCommandWrites) {
  // append and write are two routes to the same entity, one through the record and one through its
  // S_ command. want is the answer expected of both.
  struct Case {
    const char* why;
    std::function<Appended(TJGdata&)> append;
    std::function<void(TJGdata&)> write;
    bool want;
  };
  // The end (5e-11, 5e-11) lies about 7.1e-11 from the start, below the limit of 1e-10, while
  // (2e-10, 0) lies above it.
  auto line = [](double x2, double y2) {
    auto r = sample<LineKind>();
    r.x1 = 0, r.y1 = 0, r.x2 = x2, r.y2 = y2;
    return r;
  };
  // x2 and y2 are a direction and not an end point. The sample's start stays at (1, 2), far from
  // (5e-11, 0), and the record is still refused because the direction itself is too short.
  auto text = [](double x2, double y2, std::u16string st) {
    auto r = sample<TextKind>();
    r.x2 = x2, r.y2 = y2, r.st = std::move(st);
    return r;
  };
  // P1 (0, 0) and P2 (1, 0) come from the sample, so the rows choose P3 and P4 alone. One
  // coinciding pair may leave a triangle, as with P4 on P3, but three corners on one point leave
  // nothing to fill.
  auto sld4 = [](double x3, double y3, double x4, double y4) {
    auto r = sample<Sld4Kind>();
    r.x3 = x3, r.y3 = y3, r.x4 = x4, r.y4 = y4;
    return r;
  };
  // The result is the record type shared by two kinds. A row that means the circumference solid
  // must name SldEKind, and shape 5 shows the difference: the circle solid takes it, the
  // circumference solid does not.
  auto sldc = [](double he, int fl) {
    auto r = sample<SldCKind>();
    r.he = he, r.fl = fl;
    return r;
  };
  // The outer radius is the sample's 3, so an inner radius of 3 leaves a ring without width.
  auto ring = [](double ri) {
    auto r = sample<SldOKind>();
    r.ri = ri;
    return r;
  };
  const Case cases[] = {
      {"line ends within 1e-10", [&](TJGdata& d) { return append_record(d, line(5e-11, 5e-11)); },
       [](TJGdata& d) { d.S_Line(0, 0, 5e-11, 5e-11); }, false},
      {"line just longer", [&](TJGdata& d) { return append_record(d, line(2e-10, 0)); },
       [](TJGdata& d) { d.S_Line(0, 0, 2e-10, 0); }, true},
      {"circle of radius 0",
       [](TJGdata& d) { return append_record(d, TJwwEntCircle{kOwn, 0, 0, 0}); },
       [](TJGdata& d) { d.S_Circle(0, 0, 0); }, false},
      {"circle of negative radius",
       [](TJGdata& d) { return append_record(d, TJwwEntCircle{kOwn, 0, 0, -5}); },
       [](TJGdata& d) { d.S_Circle(0, 0, -5); }, false},
      {"arc of flatness 0 (A_Arc would make it 1; the writer refuses it)",
       [](TJGdata& d) { return append_record(d, TJwwEntArc{kOwn, 0, 0, 1, 0, 90, 0, 0}); },
       [](TJGdata& d) { d.S_Arc(0, 0, 1, 0, 90, 0, 0); }, false},
      {"text of spaces and a tab",
       [&](TJGdata& d) { return append_record(d, text(1, 0, u" \u3000\t")); },
       [](TJGdata& d) { d.S_Text(0, 0, 0, 1, 0, u" \u3000\t"); }, false},
      {"text of no direction", [&](TJGdata& d) { return append_record(d, text(5e-11, 0, u"A")); },
       [](TJGdata& d) { d.S_Text(0, 0, 0, 5e-11, 0, u"A"); }, false},
      {"dimension of no length",
       [](TJGdata& d) {
         // The sample's line runs from (1, 2) to (3, 4); moving its end onto its start gives
         // length 0 and leaves the text part valid, so the line alone causes the refusal.
         auto r = sample<DimKind>();
         r.lin.x2 = r.lin.x1, r.lin.y2 = r.lin.y1;
         return append_record(d, r);
       },
       [](TJGdata& d) { d.S_Dim(1, 2, 1, 2, 0, 0, 1, 0, u"5"); }, false},
      {"dimension with a blank text: the writer gives the length",
       [](TJGdata& d) {
         auto r = sample<DimKind>();
         r.txt.st = u"  ";
         return append_record(d, r);
       },
       [](TJGdata& d) { d.S_Dim(1, 2, 3, 4, 0, 0, 1, 0, u"  "); }, true},
      {"triangle with P3 on P1",
       [](TJGdata& d) { return append_record(d, TJwwEntSld3{kOwn, 0, 0, 0, 1, 0, 0, 0}); },
       [](TJGdata& d) { d.S_Solid3(0, 0, 1, 0, 0, 0); }, false},
      {"quadrilateral with P3 on P1", [&](TJGdata& d) { return append_record(d, sld4(0, 0, 0, 1)); },
       [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, false},
      {"quadrilateral with P4 on P3: written as a triangle",
       [&](TJGdata& d) { return append_record(d, sld4(1, 1, 1, 1)); },
       [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, true},
      {"quadrilateral with three corners on one",
       [&](TJGdata& d) { return append_record(d, sld4(0, 0, 0, 0)); },
       [](TJGdata& d) { d.S_Solid4(0, 0, 1, 0, 0, 0, 0, 0); }, false},
      {"circle solid of shape 1", [&](TJGdata& d) { return append_record(d, sldc(0.5, 1)); },
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 1); }, false},
      {"circle solid of shape 5", [&](TJGdata& d) { return append_record(d, sldc(0.5, 5)); },
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 5); }, true},
      {"circumference solid of shape 5",
       [&](TJGdata& d) { return append_record<SldEKind>(d, sldc(0.5, 5)); },
       [](TJGdata& d) { d.S_SolidD(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 5); }, false},
      {"circle solid of flatness 0", [&](TJGdata& d) { return append_record(d, sldc(0, 100)); },
       [](TJGdata& d) { d.S_SolidC(1, 2, 3, 0, 0.1, 0.2, 0.3, 100); }, false},
      {"ring with its inner radius its radius", [&](TJGdata& d) { return append_record(d, ring(3)); },
       [](TJGdata& d) { d.S_SolidO(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 3); }, false},
      {"ring of constant width with inner radius 0",
       [&](TJGdata& d) { return append_record<SldGKind>(d, ring(0)); },
       [](TJGdata& d) { d.S_SolidG(1, 2, 3, 0.5, 0.1, 0.2, 0.3, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh drawing for each row, so t_MemN counts the output of this one command.
    TJGdata writer;
    writer.S_Init();
    c.write(writer);
    // This proves the table before it is used: want must match what the writer does, or the test
    // stops here and the append is not judged by a wrong row.
    ASSERT_EQ(writer.t_MemN > 0, c.want) << "the row's command";

    auto d = holding_three();
    const Counts before = counts(*d);
    const Appended a = c.append(*d);
    EXPECT_EQ(a.added, c.want);
    if (!c.want) {
      EXPECT_EQ(a.entry, -1);
      EXPECT_EQ(a.index, -1);
      // Compares all counts and the whole of EntNo, so a refused record may not even have made the
      // entry array grow.
      EXPECT_EQ(counts(*d), before);
    }
  }
}

// The record is a copy taken before the array grows from 1000 to 2000 records.
TEST(AppendRecord, OwnRecordWhileTheArrayGrows) {
  TJGdata d;
  // Exactly 1000 of each kind fill both arrays, so the next append of either kind has to grow its
  // array.
  for (int i = 0; i < 1000; ++i) d.A_Line(i, 0, i, 1);
  // Over 40 characters is more than the common standard libraries keep inside the string object,
  // so the text lies on the heap and a read through a stale reference would not go unnoticed.
  for (int i = 0; i < 1000; ++i) d.A_Text(0, i, 0, 1, 0, u"長い文字列が配列の外に置かれる " + std::u16string(40, u'x'));
  ASSERT_EQ(d.EntLine.size(), 1000u);
  ASSERT_EQ(d.EntText.size(), 1000u);
  // Held by value, since a reference into the array would not outlive its growth.
  const TJwwEntLine first_line = d.EntLine[0];
  const TJwwEntText first_text = d.EntText[0];

  // The argument refers to an element of the very array that must move to make room.
  EXPECT_EQ(append_record(d, d.EntLine[0]).index, 1000);
  EXPECT_EQ(append_record(d, d.EntText[0]).index, 1000);
  EXPECT_EQ(d.EntLineN, 1001);
  EXPECT_EQ(d.EntLine.size(), 2000u);
  EXPECT_EQ(d.EntLine[1000], first_line);
  EXPECT_EQ(d.EntText[1000], first_text);
  // Inserted and replaced records are copies too.
  EXPECT_TRUE(insert_record(d, 0, d.EntText[999]));
  // The insertion at the front moved each text up by one, so the source, once at 999, is now at
  // 1000.
  EXPECT_EQ(d.EntText[0], d.EntText[1000]);
  // Entry 5 is a line, since one text was put before the lines. The call takes a record out of
  // EntLine and adds one to EntText while its argument refers into EntText.
  EXPECT_TRUE(replace_entity(d, 5, d.EntText[0]));
  EXPECT_TRUE(file_order_consistent(d));
}

// The lines that draw: attribute lines left out.
Lines entity_lines(const Lines& all) {
  Lines out;
  for (const auto& l : all) {
    // Two characters tell "cn" and "cc" from the drawing "ci" and "ch". substr accepts a shorter
    // line, and l[0] of an empty string is the terminating zero, so an empty line is kept as an
    // entity line.
    const std::u16string_view k = std::u16string_view(l).substr(0, 2);
    const bool attribute = k == u"lg" || k == u"ly" || k == u"lc" || k == u"lt" || k == u"lw" ||
                           k == u"cn" || k == u"cc" || k == u"pn" || k == u"bz" || l[0] == u'z';
    if (!attribute) out.push_back(l);
  }
  return out;
}

bool never() { return false; }

void write_all(TJGdata& d) {
  // S_Init starts the output and S_EntAll fills it, so both must have run before a caller takes
  // the lines with lines_of.
  d.S_Init();
  d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1, never);
}

TEST(AppendRecord, BulkWriterWritesTheRecordAsRead) {
  for (const char* file : {"samples/sample.txt", "tests/library/docs_selection.txt"}) {
    SCOPED_TRACE(file);
    TJGdata read;
    ASSERT_TRUE(read.OpenTempFile(in_tree(file)));
    write_all(read);
    const Lines once = lines_of(read);

    // A copy of every entity after them: the entity lines come twice.
    TJGdata twice;
    ASSERT_TRUE(twice.OpenTempFile(in_tree(file)));
    // Fixed before the loop because each append raises EntN; a loop that tested EntN itself would
    // keep copying its own copies.
    const int n = twice.EntN;
    for (int i = 0; i < n; ++i)
      visit_entity(twice, twice.EntNo[static_cast<std::size_t>(i)], [&](auto kind, const auto& r) {
        // r is a reference and the append may grow the array behind it. This relies on
        // append_record copying first, as OwnRecordWhileTheArrayGrows checks.
        if constexpr (!std::is_same_v<decltype(kind), BlkKind>) append_record<decltype(kind)>(twice, r);
      });
    write_all(twice);
    // Attribute lines are left out because the second round starts from the attributes the first
    // one ended with, so it may need other ones.
    Lines want = entity_lines(once);
    // A separate copy is needed, since vector::insert may not take its range from the vector it
    // inserts into.
    const Lines half = want;
    want.insert(want.end(), half.begin(), half.end());
    EXPECT_EQ(entity_lines(lines_of(twice)), want);

    // Every entity removed, then copies appended: the very same answer.
    TJGdata copied;
    ASSERT_TRUE(copied.OpenTempFile(in_tree(file)));
    remove_entities(copied, [](std::size_t, auto, const auto&) { return true; });
    ASSERT_EQ(copied.EntN, 0);
    for_each_entity(read, [&](std::size_t, auto kind, const auto& r) {
      // Leaving blocks out does not disturb the comparison with the full output, as no command
      // writes a block insert.
      if constexpr (!std::is_same_v<decltype(kind), BlkKind>) append_record<decltype(kind)>(copied, r);
    });
    write_all(copied);
    // Compares all lines, attribute lines included. That is possible here because the copies start
    // from an emptied drawing and not behind other entities.
    EXPECT_EQ(lines_of(copied), once);
  }
}

// File order as text: each entity's kind and first x.
std::string order(const TJGdata& d) {
  std::string s;
  for_each_entity(d, [&](std::size_t, auto kind, const auto& r) {
    double x = 0;
    bool first = true;
    for_each_position(r, [&](double px, double) {
      // Only the first position counts, so a line is named by its start and a circle by its
      // centre. The cast below drops fractions, so drawings compared this way need whole x values
      // to stay distinct.
      if (first) x = px;
      first = false;
    });
    if (!s.empty()) s += ' ';
    s += std::string(kind.name()) + std::to_string(static_cast<int>(x));
  });
  return s;
}

// Slots past each count and past EntN are zeros, as the block rule leaves them.
::testing::AssertionResult tails_zero(const TJGdata& d) {
  bool ok = true;
  for_each_kind([&](auto kind) {
    const auto& a = kind.records(d);
    // Starts at the number of records held and runs to the array's full length, so a record left
    // behind by a removal is found even though no count covers it.
    for (std::size_t j = kind.held(d); j < a.size(); ++j)
      ok = ok && a[j] == typename decltype(kind)::record_type{};
  });
  for (std::size_t j = records_in(d.EntNo, d.EntN); j < d.EntNo.size(); ++j)
    ok = ok && d.EntNo[j] == TJwwEntNo{};
  return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "a tail slot is not zero";
}

// The EntNo entry an answer names, which must hold the index it gives.
TJwwEntNo ent_of(const TJGdata& d, const Appended& a) {
  // No real entry equals {-1, -1}, so a refusal makes the caller's comparison fail instead of
  // reading EntNo[-1].
  if (!a) return {-1, -1};
  const TJwwEntNo e = d.EntNo[static_cast<std::size_t>(a.entry)];
  // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
  // value.
  EXPECT_EQ(e.no, a.index);
  return e;
}

// Height 1 at any x, so the line is long enough to be accepted wherever a row puts it, and order
// shows it as "line" and x.
TJwwEntLine line_at(double x) { return {kOwn, 0, x, 0, x, 1}; }
TJwwEntCircle circle_at(double x) { return {kOwn, x, 0, 1}; }

TEST(EditOrder, InsertReplaceRemoveKeepEntNo) {
  struct Case {
    const char* why;
    std::function<int(TJGdata&)> edit;  // the call's answer as a number
    int want;
    std::string order;
  };
  // The lines stand at entries 0, 1 and 3 but at indices 0, 1 and 2 of their array. The circle
  // between them makes entry and index differ.
  const std::string base = "line0 line1 circle10 line2 point20";
  // Packs both numbers into one: 503 is entry 5, index 3. This holds while indices stay below 100,
  // and -1 stands for a refusal.
  auto ent = [](const Appended& a) { return a ? a.entry * 100 + a.index : -1; };
  const Case cases[] = {
      {"insert among lines: after line 0 in the array too",
       [&](TJGdata& d) { return ent(insert_record(d, 1, line_at(5))); }, 101,
       "line0 line5 line1 circle10 line2 point20"},
      {"insert first", [&](TJGdata& d) { return ent(insert_record(d, 0, circle_at(3))); }, 0,
       "circle3 line0 line1 circle10 line2 point20"},
      {"insert at EntN appends", [&](TJGdata& d) { return ent(insert_record(d, 5, line_at(6))); },
       503, base + " line6"},
      {"insert past EntN", [&](TJGdata& d) { return ent(insert_record(d, 6, line_at(6))); }, -1,
       base},
      {"insert before 0", [&](TJGdata& d) { return ent(insert_record(d, -1, line_at(6))); }, -1,
       base},
      {"insert a degenerate line", [&](TJGdata& d) { return ent(insert_record(d, 1, TJwwEntLine{})); },
       -1, base},
      {"replace a circle by a line", [&](TJGdata& d) { return ent(replace_entity(d, 2, line_at(7))); },
       202, "line0 line1 line7 line2 point20"},
      {"replace a line by a circle, before the other circle",
       [&](TJGdata& d) { return ent(replace_entity(d, 0, circle_at(11))); }, 0,
       "circle11 line1 circle10 line2 point20"},
      {"replace in place", [&](TJGdata& d) { return ent(replace_entity(d, 3, line_at(8))); }, 302,
       "line0 line1 circle10 line8 point20"},
      {"replace by a degenerate circle: the old one stays",
       [&](TJGdata& d) { return ent(replace_entity(d, 2, TJwwEntCircle{kOwn, 0, 0, 0})); }, -1,
       base},
      {"replace at EntN", [&](TJGdata& d) { return ent(replace_entity(d, 5, line_at(8))); }, -1,
       base},
      {"remove one", [](TJGdata& d) { return remove_entity(d, 1) ? 1 : 0; }, 1,
       "line0 circle10 line2 point20"},
      {"remove the last", [](TJGdata& d) { return remove_entity(d, 4) ? 1 : 0; }, 1,
       "line0 line1 circle10 line2"},
      {"remove at EntN", [](TJGdata& d) { return remove_entity(d, 5) ? 1 : 0; }, 0, base},
      {"remove the lines",
       [](TJGdata& d) {
         return remove_entities(d, [](std::size_t, auto kind, const auto&) {
           return std::is_same_v<decltype(kind), LineKind>;
         });
       },
       3, "circle10 point20"},
      {"remove by position and field",
       [](TJGdata& d) {
         return remove_entities(d, [](std::size_t i, auto, const auto& r) {
           // i is the position before the removal. If it were renumbered as entities go, line1
           // would become 0 and be removed too; as it is, line0 goes by position and the point by
           // its layer.
           return i == 0 || r.att.Lay == 1;
         });
       },
       2, "line1 circle10 line2"},
      {"remove nothing",
       [](TJGdata& d) { return remove_entities(d, [](std::size_t, auto, const auto&) { return false; }); },
       0, base},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata d;
    d.A_Line(0, 0, 0, 1);
    d.A_Line(1, 0, 1, 1);
    d.A_Circle(10, 0, 1);
    d.A_Line(2, 0, 2, 1);
    // Set just before the point, so the point alone lies on layer 1.
    d.A_Lay(1);
    d.A_Ten(20, 0);
    ASSERT_EQ(order(d), base);
    EXPECT_EQ(c.edit(d), c.want);
    EXPECT_EQ(order(d), c.order);
    EXPECT_TRUE(file_order_consistent(d));  // every record named once, arrays in file order
    // Removal shortens the used part of the arrays, so the slots it frees must be cleared as well.
    EXPECT_TRUE(tails_zero(d));
  }
}

TEST(EditOrder, ReplaceKeepsTheKindOfASharedRecordType) {
  TJGdata d;
  append_record<SldEKind>(d, sample<SldEKind>());
  append_record<SldGKind>(d, sample<SldGKind>());
  append_record(d, sample<SldCKind>());
  // A copy with the circle solid's record type. Only the entry it replaces tells that it is a
  // circumference solid, which is what the next checks rely on.
  auto e = d.EntSldE[0];
  e.cr = 9;
  auto g = d.EntSldG[0];
  g.cr = 9;
  EXPECT_EQ(ent_of(d, replace_entity(d, 0, e)), (TJwwEntNo{kKindSldE, 0}));
  EXPECT_EQ(ent_of(d, replace_entity(d, 1, g)), (TJwwEntNo{kKindSldG, 0}));
  EXPECT_EQ(d.EntSldE[0].cr, 9);
  EXPECT_EQ(d.EntSldG[0].cr, 9);
  // Elsewhere the record type's own kind; the Kind form picks another.
  EXPECT_EQ(ent_of(d, replace_entity(d, 2, e)), (TJwwEntNo{kKindSldC, 0}));
  // The index is 1 because entry 0 already holds a circumference solid. The circle solid it
  // replaces was the only one, so EntSldCN falls to 0.
  EXPECT_EQ(ent_of(d, replace_entity<SldEKind>(d, 2, e)), (TJwwEntNo{kKindSldE, 1}));
  EXPECT_EQ(d.EntSldCN, 0);
  EXPECT_TRUE(file_order_consistent(d));
}

TEST(EditOrder, RemoveKeepsCurvesTogether) {
  // Removing a line between two curves leaves both groups as they were.
  auto d = read_text(u"pl\n0 0 1 0\n1 0 1 1\n#\n5 5 6 6\npl\n2 0 3 0\n3 0 3 1\n#\n");
  // Entries 0 and 1 form the first curve, 2 is the lone line, and 3 and 4 form the second curve.
  ASSERT_TRUE(remove_entity(*d, 2));
  d->S_Init();
  d->S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1, never);
  // With the lone line gone the curves are neighbours, and only their different curve numbers keep
  // "#" and "pl" between them.
  EXPECT_EQ(entity_lines(lines_of(*d)),
            (Lines{u"pl", u"0 0 1 0", u"1 0 1 1", u"#", u"pl", u"2 0 3 0", u"3 0 3 1", u"#"}));
  // The curves keep numbers 1 and 2 after the removal, so the next free one is 3.
  EXPECT_EQ(next_curve_number(*d), 3);
}

TEST(NextCurveNumber, OneAboveTheLargest) {
  struct Case {
    const char* why;
    const char16_t* text;
    int want;
  };
  // A line outside any curve has number 0, so it gives 1, the same as an empty drawing.
  const Case cases[] = {
      {"nothing held", u"", 1},
      {"lines outside any curve", u"0 0 1 0\n", 1},
      {"one curve", u"pl\n0 0 1 0\n1 0 1 1\n#\n", 2},
      {"a curve of one line after a closed one", u"pl\n0 0 1 0\n#\npl\n1 0 1 1\n#\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(next_curve_number(*read_text(c.text)), c.want);
  }
  TJGdata d;
  append_record(d, TJwwEntLine{kOwn, 7, 0, 0, 1, 0});
  // One line with number 7 gives 8: the largest number counts, not how many curves there are.
  EXPECT_EQ(next_curve_number(d), 8);
}

TEST(CurrentAttributes, AfterARead) {
  TJGdata d;
  ASSERT_TRUE(d.OpenTempFile(in_tree("tests/library/docs_selection.txt")));
  // The reader leaves the last values it read: layer 3, colour 10.
  ASSERT_EQ(d.w_Lay, 3);
  ASSERT_EQ(d.w_Col, 10);
  // Layer 2 and colour 1, not the 3 and 10 the reader left: the attributes to draw with are kept
  // apart from the last ones read.
  EXPECT_EQ(current_attr(d), (TJwwEntAttr{0, 1, 2, 1, 1, 0, 0}));

  // Must come before the A_ calls, which take the running attribute; without it they would go on
  // with the values left by the read.
  use_current_attributes(d);
  d.A_Line(0, 0, 1, 1);
  d.A_Text(0, 0, 0, 1, 0, u"新");
  d.A_SolidC(0, 0, 1, 1, 0, 0, 1, 100);
  // The last record is at EntLineN - 1 and not at the array's end, since the array may be longer
  // than its count.
  EXPECT_EQ(d.EntLine[static_cast<std::size_t>(d.EntLineN - 1)].att, (TJwwEntAttr{0, 1, 2, 1, 1, 0, 0}));
  const TJwwEntText& t = d.EntText[static_cast<std::size_t>(d.EntTextN - 1)];
  EXPECT_EQ(t.cn, 3);  // the first "cn" of the file
  // The line above got colour 1, so a text's colour comes with its character size and not from the
  // pen.
  EXPECT_EQ(t.att.Col, 5);
  EXPECT_EQ(t.att.Lay, 2);
  EXPECT_EQ(t.cc, 0);
  EXPECT_EQ(t.fo, u"<ＭＳ ゴシック>");  // no font in the file: the start font
  EXPECT_EQ(d.EntSldC[static_cast<std::size_t>(d.EntSldCN - 1)].Color, 0);
  // The explicit-attribute overloads take it as well.
  d.A_Circle(current_attr(d), 0, 0, 2);
  EXPECT_EQ(d.EntCirc[0].att, current_attr(d));
}

TEST(CurrentAttributes, FontAndFreeSizeOfTheHost) {
  auto d = read_text(u"cn0 4 5 0.5 7\ncn\"$<明朝>\ncn2\ncn\"$<ゴ>\nch 0 0 1 0 \"a\n");
  // The text names two sizes and two fonts, and the first of each is expected back, although the
  // "ch" was read under the second ones.
  use_current_attributes(*d);
  d->A_Text(0, 0, 0, 1, 0, u"b");
  // Index 0 is the text that was read; the added one follows it.
  const TJwwEntText& t = d->EntText[1];
  EXPECT_EQ(t.cn, 0);
  EXPECT_EQ(t.mw, 4);
  EXPECT_EQ(t.mh, 5);
  EXPECT_EQ(t.md, 0.5);
  EXPECT_EQ(t.att.Col, 7);
  EXPECT_EQ(t.fo, u"<明朝>");
}

// Written back and read again after the header lines: what the host would hold.
std::unique_ptr<TJGdata> round_trip(std::u16string_view header, TJGdata& d) {
  // Writing changes the drawing's output, so d is not const, and callers take what they need from
  // its records first.
  write_all(d);
  // The header comes first so that the size and colour tables are known when the written lines
  // refer to them.
  std::u16string text(header);
  for (const auto& l : lines_of(d)) text += l + u"\n";
  return read_text(text);
}

std::string attr_text(const TJwwEntAttr& a) {
  std::string s;
  for (const int v : {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}) s += std::to_string(v) + ",";
  return s;
}

// Each held entity as text: its kind, its attributes, a text's string and size.
std::vector<std::string> records_text(const TJGdata& d) {
  std::vector<std::string> out;
  for_each_entity(d, [&](std::size_t, auto kind, const auto& r) {
    std::string s(kind.name());
    const auto add = [&](const std::string& part) { s += ' ', s += part; };
    add(attr_text(r.att));
    const auto text = [&](const TJwwEntText& t) {
      add(attr_text(t.att));
      add(to_utf8(t.st));
      for (const int v : {t.no, t.cc, t.cn}) add(std::to_string(v));
    };
    // if constexpr is needed in this generic lambda because bai and cod exist only in the marker's
    // record.
    if constexpr (std::is_same_v<decltype(kind), MarkKind>)
      add(std::to_string(r.bai) + " " + std::to_string(r.cod));
    if constexpr (std::is_same_v<decltype(kind), TextKind>) text(r);
    if constexpr (std::is_same_v<decltype(kind), DimKind>) {
      // The line and text parts carry attributes of their own, and several of the expected losses
      // lie in those parts alone.
      add(attr_text(r.lin.att));
      text(r.txt);
    }
    out.push_back(s);
  });
  return out;
}

TEST(WriteBackLosses, FoundBeforeAnswering) {
  struct Case {
    const char* why;
    const char16_t* text;  // the selection
    // Runs after the read and sets states directly in the records, such as a tab inside a text.
    std::function<void(TJGdata&)> change;
    std::vector<WriteBackLoss> want;
  };
  // Fixes the colour of each numbered size: the third number after "hcc" is 5, which is why size 3
  // is reported with colour 5.
  const char16_t* header = u"hcw 2 2.5 3 4 5 6 7 8 10 12\nhcc 1 2 5 2 3 3 4 4 5 6\n";
  const auto none = [](TJGdata&) {};
  // The first number of a loss is the entry, so the block after one line is entry 1. One entity
  // may give several losses, and their order is part of the comparison. Attr 24 in the last row is
  // 16 and 8 set together.
  const Case cases[] = {
      {"a clean selection", u"lc2\n0 0 1 0\nci 0 0 1\ncn3\nch 0 0 1 0 \"a\n", none, {}},
      {"a block insert", u"0 0 1 0\nBL 300 300 扉\n", none,
       {{1, "block", "block insert: no command writes one"}}},
      {"a link to an indicated point", u"hp1 0 0\nhhp1\n0 0 1 0\n", none,
       {{0, "line", "att.IPNo 1: no command links an indicated point"}}},
      {"a dimension whose line carries bits its own does not",
       u"z1\nmsg\n0 0 10 0\ncs 0 0 1 0 \"10\n", none,
       {{0, "dim", "lin.att.Attr 1: written as the dimension's 0"}}},
      {"a dimension whose text part lies on another layer", u"msg\n0 0 10 0\ncs 0 0 1 0 \"10\n",
       [](TJGdata& d) { d.EntDim[0].txt.att.Lay = 4; },
       {{0, "dim", "txt.att.Lay 4: written as the dimension's 0"}}},
      {"a control character in a text", u"ch 0 0 1 0 \"a\n",
       [](TJGdata& d) { d.EntText[0].st = u"a\tb"; },
       {{0, "text", "st: control characters are dropped"}}},
      {"a line of no length as the host wrote it", u"1 1 1 1\n0 0 1 0\n", none,
       {{0, "line", "not written: its command finds it degenerate"}}},
      {"a text colour other than its host size's", u"cn3\nch 0 0 1 0 \"a\n",
       [](TJGdata& d) { d.EntText[0].att.Col = 9; },
       {{0, "text", "att.Col 9: host size 3 writes its colour 5"}}},
      {"a marker's code and scale the writer changes", u"pt 0 0 0 0 12\n", none,
       {{0, "marker", "cod 12: a code outside -7..11 is written as -3"},
        {0, "marker", "bai 0: a scale of about 0 is written as 1"}}},
      {"a text kind and cc code outside their ranges", u"ch 0 0 1 0 \"a\n",
       [](TJGdata& d) { d.EntText[0].no = 12, d.EntText[0].cc = 9; },
       {{0, "text", "no 12: a text kind outside 0..9 is written as ch"},
        {0, "text", "cc 9: a code outside 0..8 is written as 0"}}},
      {"a dimension's own pen other than its line's, and a linked text part",
       u"msg\n0 0 10 0\ncs 0 0 1 0 \"10\n",
       [](TJGdata& d) { d.EntDim[0].att.Col = 3, d.EntDim[0].txt.att.IPNo = 2; },
       {{0, "dim", "att.Col 3: written as its line's 1"},
        {0, "dim", "txt.att.IPNo 2: no command links an indicated point"}}},
      {"z4 beside z5", u"0 0 1 0\n", [](TJGdata& d) { d.EntLine[0].att.Attr = 24; },
       {{0, "line", "att.Attr 24: z4 is not written beside z5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto d = read_text(std::u16string(header) + c.text);
    c.change(*d);
    EXPECT_EQ(write_back_losses(*d), c.want);
    // Only true losses: a selection without any reads back as it was held.
    const auto held = records_text(*d);
    const auto back = records_text(*round_trip(header, *d));
    // Checks both directions: no reported loss must mean an equal reading, and a reported one must
    // show as a real difference, so neither a missed loss nor a false alarm passes.
    if (c.want.empty()) EXPECT_EQ(back, held);
    else EXPECT_NE(back, held);
  }
}

TEST(WriteBackLosses, OnlyTheBlockOfTheSample) {
  struct Case {
    const char* file;
    std::vector<WriteBackLoss> want;
  };
  const Case cases[] = {
      {"samples/sample.txt", {{42, "block", "block insert: no command writes one"}}},
      {"tests/library/docs_selection.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TJGdata d;
    ASSERT_TRUE(d.OpenTempFile(in_tree(c.file)));
    // Compares the whole list, so the 42 entities before the block in the sample must be free of
    // losses too.
    EXPECT_EQ(write_back_losses(d), c.want);
  }
}

TEST(ProgramFolder, NamesTheTestProgramsFolder) {
  const std::u16string folder = program_folder();
  // Must stop the test on an empty answer, since back and front of an empty string are undefined.
  ASSERT_FALSE(folder.empty());
#ifdef _WIN32
  // The closing separator is part of the answer, so a file name can be joined on directly.
  EXPECT_EQ(folder.back(), u'\\');
  EXPECT_EQ(folder[1], u':');
  const std::u16string self = folder + u"tx58-tests.exe";
#else
  EXPECT_EQ(folder.back(), u'/');
  EXPECT_EQ(folder.front(), u'/');
  const std::u16string self = folder + u"tx58-tests";
#endif
  // A size above 0 shows that the program really lies in that folder. It ties the test to the
  // executable's name, so renaming the test program means changing the names above.
  EXPECT_GT(file_size_of(self), 0u) << to_utf8(self);
}

}  // namespace
}  // namespace tx58
