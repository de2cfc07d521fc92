// A whole run: input text in, the answer file's lines out.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "endpoints/extract.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;
using Lines = std::vector<std::string>;

struct Answer {
  Lines lines;     // the file as written, UTF-8 for readable failures
  Lines progress;  // every stage text, in order
  GaibuResult result;
};

// Runs the transformation as the dialog does: read, S_Init, run, save.
Answer run_on(TJGdata& jg, const GaibuChoices& c) {
  jg.S_Init();
  ScratchDir dir;
  const auto fn = dir.file(u"JWC_TEMP.TXT");
  Answer a;
  a.result =
      RunGaibuProc(jg, c, fn, [&](std::u16string_view t) { a.progress.push_back(to_utf8(t)); });
  TextFile f;
  EXPECT_TRUE(read_text_file(fn, f));
  for (std::size_t i = 0; i < f.line_count(); ++i) a.lines.push_back(to_utf8(f.line(i)));
  return a;
}

Answer run_text(std::u16string_view input, const GaibuChoices& c = {}) {
  TJGdata jg;
  jg.read_temp_text(input);
  return run_on(jg, c);
}

Answer run_fixture(const char* name, const GaibuChoices& c = {}) {
  TJGdata jg;
  EXPECT_TRUE(jg.OpenTempFile(from_utf8(std::string(TX58_FIXTURES) + "/extract/" + name)));
  return run_on(jg, c);
}

Lines cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The attribute lines of an input without layer, colour or width lines.
const Lines kHeader = {"lg0", "ly0", "lc1", "pn1", "lt1"};

GaibuChoices only(int kind) {
  GaibuChoices c;
  c.ch1 = kind == 1;
  c.ch2 = kind == 2;
  c.ch3 = kind == 3;
  c.ch4 = kind == 4;
  c.ch5 = kind == 5;
  c.ch6 = kind == 6;
  c.ch7 = kind == 7;
  return c;
}

TEST(ExtractRun, OneLineOnLayerOneTwo) {
  GaibuChoices c;
  c.col = 3;
  const auto a = run_fixture("one_line_on_layer_1_2.txt", c);
  EXPECT_EQ(a.lines, (Lines{"lg1", "ly2", "lc3", "pn3", "lt1", "pt 0 0", "pt 100 50"}));
  EXPECT_EQ(a.result.points, 2);
  EXPECT_TRUE(a.result.saved);
}

// The points of one_of_every_kind.txt, stage by stage.
const Lines kLinePoints = {"pt 0 0", "pt 10 0"};
const Lines kArcPoints = {"pt 100 104", "pt 98 100"};  // tilt 90 turns the 4 x 2 ellipse
const Lines kSld2Points = {"pt 0 50", "pt 10 50"};
const Lines kPolyPoints = {"pt 0 60",  "pt 10 60", "pt 5 70", "pt 0 80",
                           "pt 10 80", "pt 10 90", "pt 0 90"};
const Lines kSldCPoints = {"pt 200 104", "pt 198 100", "pt 200 100"};  // fl 0 adds the centre
const Lines kSldEPoints = {"pt 604 100", "pt 600 104"};
const Lines kRingPoints = {"pt 304 100", "pt 300 104", "pt 302 100", "pt 300 102",  // same flatness
                           "pt 404 100", "pt 400 102", "pt 403 100", "pt 400 101"};  // same width

TEST(ExtractRun, EachKindAlone) {
  const Lines header = {"lg3", "lyA", "lc4", "pn4", "lt1"};  // colour 0: the host's lc4
  struct Case {
    int kind;
    Lines points;
  };
  const Case cases[] = {
      {1, kLinePoints},  // lines
      {2, kArcPoints},   // arcs: he and ka in their places
      {3, kSld2Points},  // linear solids
      {4, kPolyPoints},  // triangles and quadrilaterals both
      {5, kSldCPoints},  // circle solids
      {6, kSldEPoints},  // circumference solids
      {7, kRingPoints},  // both ring arrays, "so" before "sg"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    EXPECT_EQ(run_fixture("one_of_every_kind.txt", only(c.kind)).lines, cat({header, c.points}));
  }
  EXPECT_EQ(run_fixture("one_of_every_kind.txt").lines,
            cat({header, kLinePoints, kArcPoints, kSld2Points, kPolyPoints, kSldCPoints,
                 kSldEPoints, kRingPoints}));
}

TEST(ExtractRun, AttributeBitFourSkipsEveryKind) {
  const std::u16string entities[] = {
      u"0 0 10 0",
      u"ci 100 100 4 0 90 0.5 90",
      u"sl 0 50 10 50",
      u"sl 0 60 10 60 5 70",
      u"sl 0 80 10 80 10 90 0 90",
      u"sc 200 100 4 0.5 1.5707963267948966 0 1.5707963267948966 0",
      u"se 600 100 4 1 0 0 1.5707963267948966 0",
      u"so 300 100 4 1 0 0 1.5707963267948966 2",
      u"sg 400 100 4 0.5 0 0 1.5707963267948966 3",
  };
  struct Case {
    std::u16string prefix;
    bool treated;
  };
  const Case cases[] = {
      {u"z3\n", false},      // bit 4
      {u"z3\nz1\n", false},  // bit 4 among others
      {u"z1\nz2\n", true},   // Attr 3
      {u"z4\n", true},       // Attr 8
      {u"z5\n", true},       // Attr 16
  };
  const Lines all = cat(
      {kLinePoints, kArcPoints, kSld2Points, kPolyPoints, kSldCPoints, kSldEPoints, kRingPoints});
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.prefix));
    std::u16string input;
    for (const auto& e : entities) input += c.prefix + e + u"\n";
    EXPECT_EQ(run_text(input).lines, c.treated ? cat({kHeader, all}) : kHeader);
  }
}

TEST(ExtractRun, StageTextsAlwaysShown) {
  const Lines texts = {"線分データ参照中です",
                       "円弧・楕円データ参照中です",
                       "線形ソリッドデータ参照中です",
                       "三角形ソリッドデータ参照中です",
                       "四角形ソリッドデータ参照中です",
                       "円ソリッドデータ参照中です",
                       "円周ソリッドデータ参照中です",
                       "円環ソリッドデータ参照中です",
                       "ファイル生成中です"};
  GaibuChoices none = only(0);
  for (const auto& c : {GaibuChoices{}, none}) {
    const auto a = run_text(u"", c);
    EXPECT_EQ(a.lines, kHeader);  // never the "hq" of an empty answer
    EXPECT_EQ(a.progress, texts);
    EXPECT_EQ(run_text(u"0 0 1 1\n", c).progress, texts);
  }
  // An empty progress callback is allowed.
  TJGdata jg;
  jg.S_Init();
  ScratchDir dir;
  EXPECT_TRUE(RunGaibuProc(jg, {}, dir.file(u"JWC_TEMP.TXT"), {}).saved);
}

TEST(ExtractRun, SharedPointsOnceInStageOrder) {
  struct Case {
    const char16_t* input;
    Lines points;
  };
  const Case cases[] = {
      // Two lines sharing an end: three points, the shared one with the first line.
      {u"0 0 10 0\n10 0 10 10\n", {"pt 0 0", "pt 10 0", "pt 10 10"}},
      // The arc comes first in the file, but lines are treated first.
      {u"ci 100 100 5 0 90 1 0\n0 0 105 100\n", {"pt 0 0", "pt 105 100", "pt 100 105"}},
      // Within 1e-10 in both coordinates: dropped; 2e-10 in x alone: kept.
      {u"0 0 1 1\n5E-11 5E-11 2E-10 0\n", {"pt 0 0", "pt 1 1", "pt 2E-10 0"}},
      // A quadrilateral whose last corner is its first (the reader keeps it four-cornered).
      {u"sl 0 0 10 0 10 10 5E-11 0\n", {"pt 0 0", "pt 10 0", "pt 10 10"}},
      // Array order within a stage: the second triangle adds only its new corner.
      {u"sl 0 0 1 0 0 1\nsl 1 0 0 1 1 1\n", {"pt 0 0", "pt 1 0", "pt 0 1", "pt 1 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.input));
    EXPECT_EQ(run_text(c.input).lines, cat({kHeader, c.points}));
  }
}

TEST(ExtractRun, SweepRules) {
  struct Case {
    const char16_t* input;
    Lines points;
  };
  const Case cases[] = {
      {u"ci 100 100 5 0 360 1 0\n", {}},    // full circle
      {u"ci 100 100 5 30 30 1 0\n", {}},    // no length
      {u"ci 100 100 5 0 5E-11 1 0\n", {}},  // sweep within the tolerance
      // A negative difference is brought into [0, 360): 180 to -90 sweeps 90.
      {u"ci 100 100 5 180 -90 1 0\n", {"pt 95 100", "pt 100 95"}},
      {u"so 300 100 4 1 0 0 6.283185307179586 2\n", {}},   // full ring
      {u"so 300 100 4 1 0 0 -6.283185307179586 2\n", {}},  // full ring backwards
      {u"sg 300 100 4 1 0 0 6.283185307179586 2\n", {}},   // full ring of constant width
      // Half a ring backwards: four points.
      {u"so 300 100 4 1 0 0 -3.141592653589793 2\n",
       {"pt 304 100", "pt 296 100", "pt 302 100", "pt 298 100"}},
      // Circle and circumference solids have no sweep test.
      {u"sc 200 100 4 1 0 0 6.283185307179586 5\n", {"pt 204 100"}},
      {u"se 200 100 4 1 0 0 0 0\n", {"pt 204 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.input));
    EXPECT_EQ(run_text(c.input).lines, cat({kHeader, c.points}));
  }
}

TEST(ExtractRun, CircleSolidShapeCodes) {
  struct Case {
    const char16_t* fl;
    Lines points;
  };
  const Case cases[] = {
      {u"5", {"pt 200 104", "pt 198 100"}},                 // the arc ends only
      {u"0", {"pt 200 104", "pt 198 100", "pt 200 100"}},   // and the centre
      {u"-1", {"pt 200 104", "pt 198 100", "pt 198 104"}},  // and the tangent crossing
      {u"100", {}},                                         // no end points
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.fl));
    const std::u16string tail = u" 200 100 4 0.5 1.5707963267948966 0 1.5707963267948966 ";
    EXPECT_EQ(run_text(u"sc" + tail + c.fl + u"\n").lines, cat({kHeader, c.points}));
    // A circumference solid never adds a third point.
    const Lines ends = c.points.empty() ? Lines{} : Lines{c.points[0], c.points[1]};
    EXPECT_EQ(run_text(u"se" + tail + c.fl + u"\n").lines, cat({kHeader, ends}));
  }
}

TEST(ExtractRun, ConstantWidthRingWithZeroInnerRadius) {
  // The inner edge collapses to the centre instead of dividing by zero.
  struct Case {
    const char16_t* input;
    Lines points;
  };
  const Case cases[] = {
      {u"sg 500 100 4 0.5 0 0 1.5707963267948966 0\n", {"pt 504 100", "pt 500 102", "pt 500 100"}},
      {u"sg 500 100 4 1 0 0 1.5707963267948966 0\n", {"pt 504 100", "pt 500 104", "pt 500 100"}},
      // The ring of the same flatness gives the centre too.
      {u"so 500 100 4 1 0 0 1.5707963267948966 0\n", {"pt 504 100", "pt 500 104", "pt 500 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.input));
    EXPECT_EQ(run_text(c.input).lines, cat({kHeader, c.points}));
  }
}

TEST(ExtractRun, NonFinitePointsNotEmitted) {
  struct Case {
    const char16_t* input;
    Lines points;
  };
  const Case cases[] = {
      {u"1e999 0 5 5\n", {"pt 5 5"}},    // infinite x
      {u"0 -1e999 1e999 1e999\n", {}},   // infinite y, both
      {u"ci 1e999 0 5 0 90 1 0\n", {}},  // infinite centre
      {u"ci 0 0 1e999 0 90 1 0\n", {}},  // infinite radius: inf and NaN ends
      {u"so 0 0 1e999 1 0 0 1 2\n", {"pt 2 0", "pt 1.08060461173628 1.68294196961579"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.input));
    const auto a = run_text(c.input);
    EXPECT_EQ(a.lines, cat({kHeader, c.points}));
    EXPECT_EQ(a.result.points, static_cast<int>(c.points.size()));
  }
}

TEST(ExtractRun, PointsOrMarkers) {
  struct Case {
    int stp, tm1;
    double tm2;
    const char* line;
  };
  const Case cases[] = {
      {0, 4, 2.5, "pt 1 2"},               // plain points ignore the marker choices
      {1, 4, 2.5, "pt 1 2 2.5 0 -5"},      // "□"
      {1, 0, 1.0, "pt 1 2 1 0 -1"},        // "＊"
      {1, 6, 1.0, "pt 1 2 1 0 -7"},        // "×"
      {2, 1, 1.0, "pt 1 2 1 0 -2"},        // any stp but 0 gives markers
      {1, -1, 1.0, "pt 1 2 1 0 0"},        // no selection: code 0
      {1, 7, 1.0, "pt 1 2 1 0 -3"},        // out of range: the writer's fallback
      {1, INT_MAX, 1.0, "pt 1 2 1 0 -3"},  // -(tm1 + 1) must not overflow
      {1, INT_MIN, 1.0, "pt 1 2 1 0 -3"},
      {1, 2, 0.0, "pt 1 2 1 0 -3"},  // zero scale: the writer's 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stp << '/' << c.tm1 << '/' << c.tm2);
    GaibuChoices ch;
    ch.stp = c.stp;
    ch.tm1 = c.tm1;
    ch.tm2 = c.tm2;
    // A zero-length line: its second end is a duplicate.
    EXPECT_EQ(run_text(u"1 2 1 2\n", ch).lines, cat({kHeader, {c.line}}));
  }
}

// Large runs write their commands on a second thread in batches: every
// accepted point must still come out once, in stage and array order, for
// counts on and off the batch size and for both points and markers.
TEST(ExtractRun, LargeRunsKeepOrder) {
  for (const int lines : {8191, 12288, 20000}) {
    for (const int stp : {0, 1}) {
      SCOPED_TRACE(testing::Message() << lines << " lines, stp " << stp);
      // A chain of lines over a 700-wide grid (each start is the previous end),
      // then linear solids half on the chain's points and half new.
      std::string in;
      std::vector<std::pair<int, int>> ends;
      auto at = [](int k) { return std::pair<int, int>{k % 700, k / 700}; };
      for (int k = 0; k < lines; ++k) {
        const auto [x1, y1] = at(k);
        const auto [x2, y2] = at(k + 1);
        in += std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
              std::to_string(y2) + "\n";
        ends.push_back({x1, y1});
        ends.push_back({x2, y2});
      }
      for (int k = 0; k < 3000; ++k) {
        const auto [x1, y1] = at(k * 5);
        const int x2 = 1000 + k, y2 = -k;
        in += "sl " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) +
              " " + std::to_string(y2) + "\n";
        ends.push_back({x1, y1});
        ends.push_back({x2, y2});
      }
      Lines want = kHeader;
      std::set<std::pair<int, int>> seen;
      for (const auto& [x, y] : ends) {
        if (!seen.insert({x, y}).second) continue;
        want.push_back("pt " + std::to_string(x) + " " + std::to_string(y) +
                       (stp ? " 1 0 -1" : ""));
      }
      GaibuChoices c;
      c.stp = stp;
      const Answer a = run_text(from_utf8(in), c);
      EXPECT_EQ(a.result.points, static_cast<int>(want.size() - kHeader.size()));
      EXPECT_EQ(a.lines, want);
    }
  }
}

// A large run saves its answer while the points are still being found: an
// answer that cannot be written must still fail cleanly with every line made.
TEST(ExtractRun, LargeRunWithAnUnwritableAnswer) {
  std::string in;
  for (int k = 0; k < 20000; ++k) in += std::to_string(k) + " 0 " + std::to_string(k) + " 1\n";
  TJGdata jg;
  jg.read_temp_text(from_utf8(in));
  jg.S_Init();
  ScratchDir dir;
  const auto fn = dir.file(u"gone/JWC_TEMP.TXT");
  const GaibuResult r = RunGaibuProc(jg, {}, fn, {});
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.points, 40000);
  EXPECT_EQ(jg.t_MemN, static_cast<int>(kHeader.size()) + 40000);
  EXPECT_EQ(static_cast<std::u16string>(jg.t_Mem[static_cast<std::size_t>(jg.t_MemN) - 1]),
            u"pt 19999 1");
  EXPECT_FALSE(FileThere(fn));
}

TEST(ExtractRun, ColourChoices) {
  struct Case {
    int col;
    const char* lc;
    const char* pn;
  };
  const Case cases[] = {
      {0, "lc7", "pn7"},        // the host's current colour
      {-1, "lc7", "pn7"},       // no selection: the current colour too
      {9, "lc9", "pn9"},        // last plain colour
      {10, "lc101", "pn101"},   // first SXF colour
      {265, "lc356", "pn356"},  // last SXF colour
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col);
    GaibuChoices ch;
    ch.col = c.col;
    EXPECT_EQ(run_text(u"lc7\n", ch).lines, (Lines{"lg0", "ly0", c.lc, c.pn, "lt1"}));
  }
}

TEST(ExtractRun, SheetUnitsAndWidthOnlyWhenGiven) {
  struct Case {
    const char16_t* input;
    Lines lines;
  };
  const Case cases[] = {
      {u"bz\n0 0 1 1\n", {"bz", "lg0", "ly0", "lc1", "pn1", "lt1", "pt 0 0", "pt 1 1"}},
      {u"0 0 1 1\nbz\n", {"bz", "lg0", "ly0", "lc1", "pn1", "lt1", "pt 0 0", "pt 1 1"}},
      {u"0 0 1 1\n", {"lg0", "ly0", "lc1", "pn1", "lt1", "pt 0 0", "pt 1 1"}},
      {u"lw5\n0 0 1 1\n", {"lg0", "ly0", "lc1", "pn1", "lt1", "lw0", "pt 0 0", "pt 1 1"}},
      {u"bz\nlw0\n", {"bz", "lg0", "ly0", "lc1", "pn1", "lt1", "lw0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.input));
    EXPECT_EQ(run_text(c.input).lines, c.lines);
  }
}

TEST(ExtractRun, CountsBeyondTheArraysReadNothing) {
  // Public counts can disagree with the arrays; the run must stay inside them.
  TJGdata jg;
  jg.EntLineN = 5;
  jg.EntArcN = 3;
  jg.EntSldGN = 2;
  EXPECT_EQ(run_on(jg, {}).lines, kHeader);
}

TEST(ExtractRun, MissingInputAndUnwritableAnswer) {
  ScratchDir dir;
  TJGdata jg;
  EXPECT_FALSE(jg.OpenTempFile(dir.file(u"JWC_TEMP.TXT")));
  jg.S_Init();
  // The answer's folder does not exist: the run says so and leaves nothing.
  const auto fn = dir.file(u"gone/JWC_TEMP.TXT");
  EXPECT_FALSE(RunGaibuProc(jg, {}, fn, {}).saved);
  EXPECT_FALSE(FileThere(fn));
  EXPECT_EQ(jg.t_MemN, 5);  // the header lines stay in the buffer
}

}  // namespace
}  // namespace tx58
