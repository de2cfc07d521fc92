// The runner's streamed run: records handed over a batch at a time, the lines'
// end points searched while the file is read, the answer's lines let go of
// once saved; and the dialog's run on the whole read, which lets them go too.
// Each must give exactly what the whole read and RunGaibuProc give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "endpoints/extract.h"
#include "endpoints/detail/pipeline.h"
#include "exchange/entity_kinds.h"
#include "platform/file.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;

std::string fixture(const std::string& name) { return std::string(TX58_FIXTURES) + "/" + name; }

// A drawing that crosses every batch and thread limit: lines sharing their ends
// with arcs, solids and each other (so that the stage order decides which
// point stands first), points 1e-10 apart, skipped entities, curve groups,
// and dimensions whose "msg", line and text fall on both sides of a batch.
std::string big_drawing(int rounds, std::string s = "hq\r\nbz\r\nlg2\r\nly5\r\nlc3\r\nlt1\r\nlw0\r\n",
                        const std::string& tail = "") {
  char buf[256];
  auto add = [&](const char* fmt, auto... v) {
    std::snprintf(buf, sizeof buf, fmt, v...);
    s += buf;
    s += "\r\n";
  };
  for (int i = 0; i < rounds; ++i) {
    const double x = (i % 97) * 10.0, y = (i / 97) * 10.0;
    add(" %.17g %.17g %.17g %.17g", x, y, x + 10, y);
    add(" %.17g %.17g %.17g %.17g", x + 10, y + 1e-10, x + 10, y + 10);
    // An arc ending where the first line starts, and on a point of no line.
    add("ci %.17g %.17g 5 0 90 1 0", x - 5, y);
    if (i % 3 == 0) add("sl %.17g %.17g %.17g %.17g", x, y, x + 3.25, y + 7.5);
    if (i % 5 == 0) add("sl %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g", x, y, x + 1, y,
                        x + 1, y + 1, x, y + 1);
    if (i % 7 == 0) add("so %.17g %.17g 2 1 0 0 3 1", x, y);
    if (i % 11 == 0) add("sg %.17g %.17g 2 0.5 0 1 2 0", x + 2, y);
    if (i % 13 == 0) add("sc %.17g %.17g 2 1 0 0.5 1 -1", x, y + 2);
    if (i % 17 == 0) add("se %.17g %.17g 2 1 0 0.5 1 0", x + 1, y + 2);
    if (i % 19 == 0) add("sl %.17g %.17g %.17g %.17g %.17g %.17g", x, y, x + 4, y, x, y + 4);
    if (i % 4 == 0) {
      s += "z3\r\n";  // passed by
      add(" %.17g %.17g %.17g %.17g", x + 0.5, y, x + 0.5, y + 9);
    }
    if (i % 6 == 0) {
      s += "pl\r\n";
      add(" %.17g %.17g %.17g %.17g", x, y + 10, x + 5, y + 10);
      add(" %.17g %.17g %.17g %.17g", x + 5, y + 10, x + 10, y + 10);
      s += "#\r\n";
    }
    if (i % 9 == 0) {
      s += "msg\r\n";
      add(" %.17g %.17g %.17g %.17g", x, y - 3, x + 10, y - 3);
      add("cs %.17g %.17g 1 0 \"10", x + 5, y - 3);
    }
    if (i % 8 == 0) add("ch %.17g %.17g 1 0 \"room %d", x + 1, y + 1, i);
    if (i % 10 == 0) add("pt %.17g %.17g", x + 2, y + 2);
  }
  return s + tail;
}

// Files whose lines fall across the pieces of the parallel read in every way
// a piece can be cut.
struct CutFile {
  std::string name, bytes;
};
std::vector<CutFile> cut_files() {
  const std::string plan = big_drawing(3000);
  std::string cr_only = plan, lf_only = plan;
  std::erase(lf_only, '\r');
  for (char& ch : cr_only) if (ch == '\n') ch = '\r';
  cr_only.erase(std::unique(cr_only.begin(), cr_only.end(),
                            [](char a, char b) { return a == '\r' && b == '\r'; }),
                cr_only.end());
  std::string utf16 = "\xFF\xFE";
  for (const char ch : plan) utf16 += {ch, '\0'};
  std::string cp932 = plan;
  for (std::size_t at = 0; (at = cp932.find("room", at)) != std::string::npos; at += 4)
    cp932.replace(at, 4, "\x95\x94\x89\xae");  // a text beyond ASCII: decoded, not split as bytes
  return {
      {"CR LF", plan},
      {"LF only", lf_only},
      {"CR only", cr_only},  // a CR at a piece's end, its line break decided by the next byte
      {"UTF-16", utf16},
      {"code page", cp932},
      // One line longer than any piece, between ordinary ones.
      {"long line", plan.substr(0, 40000) + "ch 1 2 1 0 \"" + std::string(300000, 'x') + "\r\n" +
                        plan.substr(40000)},
      // Longer than even a whole read's piece.
      {"longer line", plan.substr(0, 40000) + "ch 1 2 1 0 \"" + std::string(700000, 'y') + "\r\n" +
                          plan.substr(40000)},
      // A NUL ends the text, however much follows.
      {"NUL", plan.substr(0, 100000) + '\0' + plan.substr(100000)},
      {"no final break", plan + " 1 2 3 4"},
      {"a state across every piece", "msg\r\n" + std::string(400000, ' ') + "\r\n" + plan},
  };
}

struct Input {
  const char* name;
  std::string path;
};

class Inputs {
 public:
  Inputs() {
    for (const char* f : {"reader/host_selection_cp932.txt", "reader/host_selection_utf8_mark.txt",
                          "reader/host_selection_utf16le_mark.txt",
                          "extract/one_line_on_layer_1_2.txt", "extract/one_of_every_kind.txt"})
      list.push_back({f, fixture(f)});
    list.push_back({"sample", fixture("../../samples/sample.txt")});
    // Enough points for the command writer's thread, and several batches.
    const std::u16string big = dir.file(u"big.txt");
    EXPECT_TRUE(replace_file(big, big_drawing(6000)));
    list.push_back({"big", to_utf8(big)});
    // The answer's head is only known at the end of these.
    const struct {
      const char* name;
      std::string head, tail;
    } late[] = {
        {"big, sheet units at the end", "hq\r\nlg2\r\nly5\r\n", "bz\r\n"},
        {"big, first width at the end", "lg2\r\nly5\r\nlc3\r\n", "lw3\r\n"},
        {"big, first layer at the end", "lc3\r\n", "lg4\r\nly1\r\n"},
        {"big, UTF-8", "\xEF\xBB\xBFhq\r\nlg2\r\nly5\r\n", ""},
    };
    for (const auto& l : late) {
      const std::u16string path = dir.file(from_utf8(std::string(l.name).substr(5)) + u".txt");
      EXPECT_TRUE(replace_file(path, big_drawing(6000, l.head, l.tail)));
      list.push_back({l.name, to_utf8(path)});
    }
    const std::u16string small = dir.file(u"small.txt");
    EXPECT_TRUE(replace_file(small, big_drawing(40)));
    list.push_back({"small", to_utf8(small)});
  }
  ScratchDir dir;
  std::vector<Input> list;
};

// Every record handed over, in the order handed.
struct Collect final : TJGdata::RecordSink {
  void Take(const TJGdata& batch) override {
    ++batches;
    EXPECT_GT(batch.EntN, 0);
    for_each_entity(batch, [&](std::size_t, auto kind, const auto& r) {
      codes.push_back(kind.code);
      decltype(kind)::records(all).push_back(r);
    });
  }
  TJGdata all;
  std::vector<int> codes;
  int batches = 0;
};

// Thread counts of the streamed read: the plain read on one thread, the
// fewest workers, and more workers than the small files have pieces.
constexpr unsigned kThreadCounts[] = {1, 2, 9};

TEST(StreamRead, HandsOverTheRecordsOfTheWholeRead) {
  const Inputs in;
  for (const auto& f : in.list) for (const unsigned threads : kThreadCounts) {
    SCOPED_TRACE(std::string(f.name) + " / threads " + std::to_string(threads));
    TJGdata whole, streamed;
    ASSERT_TRUE(whole.OpenTempFile(from_utf8(f.path), 1U));
    Collect sink;
    ASSERT_TRUE(streamed.OpenTempFile(from_utf8(f.path), sink, threads));
    std::vector<int> codes;
    for_each_entity(whole, [&](std::size_t, auto kind, const auto&) { codes.push_back(kind.code); });
    EXPECT_EQ(sink.codes, codes);
    for_each_kind([&](auto kind) {
      SCOPED_TRACE(kind.name());
      const auto& a = kind.records(whole);
      const std::vector<typename decltype(kind)::record_type> held(a.begin(),
                                                                   a.begin() + kind.held(whole));
      EXPECT_EQ(kind.records(sink.all), held);
      EXPECT_EQ(kind.count(streamed), 0);  // none kept
    });
    EXPECT_EQ(streamed.EntN, 0);
    if (std::string(f.name) == "big") {
      EXPECT_GT(sink.batches, 2);
    }
    // Everything but the records is as the whole read leaves it.
    EXPECT_EQ(streamed.MojiCode, whole.MojiCode);
    EXPECT_EQ(streamed.Zusun, whole.Zusun);
    EXPECT_EQ(streamed.ZumenFile, whole.ZumenFile);
    EXPECT_EQ(streamed.Jikukaku, whole.Jikukaku);
    EXPECT_EQ(streamed.CurLGrp, whole.CurLGrp);
    EXPECT_EQ(streamed.CurLay, whole.CurLay);
    EXPECT_EQ(streamed.CurCol, whole.CurCol);
    EXPECT_EQ(streamed.CurLtp, whole.CurLtp);
    EXPECT_EQ(streamed.CurWid, whole.CurWid);
    EXPECT_EQ(streamed.CurMjs, whole.CurMjs);
    EXPECT_EQ(streamed.CurFont, whole.CurFont);
    EXPECT_EQ(streamed.Mojisyu, whole.Mojisyu);
    EXPECT_EQ(streamed.LayName, whole.LayName);
    EXPECT_EQ(streamed.IPoints, whole.IPoints);
    EXPECT_EQ(streamed.w_CrvNo, whole.w_CrvNo);
  }
}

// Every record and every value the read leaves, of two whole reads.
void expect_same_read(const TJGdata& got, const TJGdata& want) {
  EXPECT_EQ(got.EntN, want.EntN);
  EXPECT_TRUE(std::equal(got.EntNo.begin(), got.EntNo.begin() + std::max(got.EntN, 0),
                         want.EntNo.begin(), want.EntNo.begin() + std::max(want.EntN, 0)));
  for_each_kind([&](auto kind) {
    SCOPED_TRACE(kind.name());
    const auto& a = kind.records(got);
    const auto& b = kind.records(want);
    ASSERT_EQ(kind.held(got), kind.held(want));
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + kind.held(got), b.begin()));
  });
  EXPECT_EQ(got.MojiCode, want.MojiCode);
  EXPECT_EQ(got.Zusun, want.Zusun);
  EXPECT_EQ(got.ZumenFile, want.ZumenFile);
  EXPECT_EQ(got.Jikukaku, want.Jikukaku);
  EXPECT_EQ(got.CurLGrp, want.CurLGrp);
  EXPECT_EQ(got.CurLay, want.CurLay);
  EXPECT_EQ(got.CurCol, want.CurCol);
  EXPECT_EQ(got.CurLtp, want.CurLtp);
  EXPECT_EQ(got.CurWid, want.CurWid);
  EXPECT_EQ(got.WidF, want.WidF);
  EXPECT_EQ(got.CurMjs, want.CurMjs);
  EXPECT_EQ(got.CurFont, want.CurFont);
  EXPECT_EQ(got.Mojisyu, want.Mojisyu);
  EXPECT_EQ(got.LGrpScale, want.LGrpScale);
  EXPECT_EQ(got.LayName, want.LayName);
  EXPECT_EQ(got.LGrpName, want.LGrpName);
  EXPECT_EQ(got.IPoints, want.IPoints);
  EXPECT_EQ(got.IPointN, want.IPointN);
  EXPECT_EQ(got.w_CrvNo, want.w_CrvNo);
  EXPECT_EQ(got.EntSunLine, want.EntSunLine);
  EXPECT_EQ(got.RGB, want.RGB);
}

TEST(WholeRead, OnPiecesHoldsWhatThePlainReadHolds) {
  const Inputs in;
  std::vector<Input> files = in.list;
  const ScratchDir dir;
  std::vector<CutFile> cuts = cut_files();
  cuts.push_back({"many whole-read pieces", big_drawing(20000)});
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    // Numbered: "NUL.txt" is no file name on Windows.
    const std::u16string path = dir.file(u"cut" + from_utf8(std::to_string(k)) + u".txt");
    ASSERT_TRUE(replace_file(path, cuts[k].bytes));
    files.push_back({cuts[k].name.c_str(), to_utf8(path)});
  }
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    TJGdata want;
    ASSERT_TRUE(want.OpenTempFile(from_utf8(f.path), 1U));
    for (const unsigned threads : {0U, 2U, 5U, 16U}) {
      SCOPED_TRACE(threads);
      TJGdata got;
      ASSERT_TRUE(got.OpenTempFile(from_utf8(f.path), threads));
      expect_same_read(got, want);
    }
  }
  TJGdata none;
  EXPECT_FALSE(none.OpenTempFile(dir.file(u"none.txt"), 5U));
  // Reading again adds, on pieces as in the plain read.
  TJGdata twice, twice_plain;
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(twice.OpenTempFile(from_utf8(files.back().path), 5U));
    ASSERT_TRUE(twice_plain.OpenTempFile(from_utf8(files.back().path), 1U));
  }
  expect_same_read(twice, twice_plain);
}

TEST(StreamRead, MissingFileHandsOverNothing) {
  const ScratchDir dir;
  TJGdata d;
  Collect sink;
  EXPECT_FALSE(d.OpenTempFile(dir.file(u"none.txt"), sink));
  EXPECT_EQ(sink.batches, 0);
}

struct Outcome {
  std::string bytes;
  std::vector<std::string> progress;
  GaibuResult result;
};

Outcome whole_run(const std::string& in, const GaibuChoices& c, const ScratchDir& dir) {
  Outcome o;
  TJGdata jg;
  EXPECT_TRUE(jg.OpenTempFile(from_utf8(in), 1U));
  jg.S_Init();
  const auto out = dir.file(u"whole.txt");
  o.result = RunGaibuProc(jg, c, out, [&](std::u16string_view t) { o.progress.push_back(to_utf8(t)); },
                          FailedSave::Keep);
  EXPECT_TRUE(read_file_bytes(out, o.bytes));
  return o;
}

Outcome streamed_run(const std::string& in, const GaibuChoices& c, const ScratchDir& dir,
                     unsigned threads = 0) {
  Outcome o;
  bool read = false;
  const auto out = dir.file(u"streamed.txt");
  o.result = run_gaibu_file(from_utf8(in), c, out,
                          [&](std::u16string_view t) { o.progress.push_back(to_utf8(t)); },
                          FailedSave::Keep, read, threads);
  EXPECT_TRUE(read);
  EXPECT_TRUE(read_file_bytes(out, o.bytes));
  return o;
}

// The dialog's run on a whole read (run_gaibu_answer_only).
Outcome answer_only_run(const std::string& in, const GaibuChoices& c, const ScratchDir& dir,
                        unsigned threads) {
  Outcome o;
  TJGdata jg;
  EXPECT_TRUE(jg.OpenTempFile(from_utf8(in), threads));
  jg.S_Init();
  const auto out = dir.file(u"answer_only.txt");
  o.result = run_gaibu_answer_only(
      jg, c, out, [&](std::u16string_view t) { o.progress.push_back(to_utf8(t)); },
      FailedSave::Keep, threads);
  EXPECT_TRUE(read_file_bytes(out, o.bytes));
  return o;
}

TEST(StreamRun, AnswersAsTheWholeRun) {
  const Inputs in;
  struct Choice {
    const char* name;
    GaibuChoices c;
  };
  GaibuChoices markers;
  markers.stp = 1, markers.tm1 = 4, markers.tm2 = 2.5, markers.col = 12;
  GaibuChoices no_lines;
  no_lines.ch1 = false;
  GaibuChoices solids_only;
  solids_only.ch1 = solids_only.ch2 = false;
  const Choice choices[] = {
      {"all", {}},                  // lines first: they keep the shared ends
      {"markers", markers},         // the other command, another colour
      {"no lines", no_lines},       // arcs then take the shared ends
      {"solids only", solids_only}, // only kinds that wait for the end of the read
  };
  for (const auto& f : in.list) {
    for (const auto& ch : choices) {
      SCOPED_TRACE(std::string(f.name) + " / " + ch.name);
      const ScratchDir dir;
      const Outcome want = whole_run(f.path, ch.c, dir);
      for (const unsigned threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        for (const bool whole : {false, true}) {
          SCOPED_TRACE(whole ? "the dialog's run" : "streamed");
          const Outcome got = whole ? answer_only_run(f.path, ch.c, dir, threads)
                                    : streamed_run(f.path, ch.c, dir, threads);
          EXPECT_EQ(got.bytes, want.bytes);
          EXPECT_EQ(got.progress, want.progress);
          EXPECT_EQ(got.result.points, want.result.points);
          EXPECT_TRUE(got.result.saved);
        }
      }
    }
  }
}

// Files whose lines fall across the pieces of the parallel read in every way
// a piece can be cut: its answer must be the plain read's, byte for byte.
TEST(StreamRun, PiecesAnswerAsThePlainRead) {
  const ScratchDir dir;
  GaibuChoices markers;
  markers.stp = 1, markers.tm1 = 2;
  for (const auto& f : cut_files()) {
    SCOPED_TRACE(f.name);
    const std::u16string path = dir.file(u"in.txt");
    ASSERT_TRUE(replace_file(path, f.bytes));
    for (const GaibuChoices& c : {GaibuChoices{}, markers}) {
      const Outcome want = streamed_run(to_utf8(path), c, dir, 1);
      for (const unsigned threads : {2U, 5U, 16U}) {
        SCOPED_TRACE(threads);
        const Outcome got = streamed_run(to_utf8(path), c, dir, threads);
        EXPECT_EQ(got.bytes, want.bytes);
        EXPECT_EQ(got.result.points, want.result.points);
      }
    }
  }
}


// A save that cannot be made, with many points (the writer's thread and its
// formatters at work): nothing written, no thread left waiting.
TEST(StreamRun, FailedSaveWithManyPointsWritesNothing) {
  const ScratchDir dir;
  const std::u16string in = dir.file(u"in.txt");
  ASSERT_TRUE(replace_file(in, big_drawing(6000)));
  for (const unsigned threads : kThreadCounts) {
    SCOPED_TRACE(threads);
    bool read = false;
    const GaibuResult r = run_gaibu_file(in, {}, dir.file(u"none/out.txt"), {}, FailedSave::Keep,
                                       read, threads);
    EXPECT_TRUE(read);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(dir.entries(), std::vector<std::u16string>{u"in.txt"});
    // The dialog's run, its later kinds worked out beside the lines.
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(in));
    jg.S_Init();
    EXPECT_FALSE(
        run_gaibu_answer_only(jg, {}, dir.file(u"none/out.txt"), {}, FailedSave::Keep, threads)
            .saved);
    EXPECT_EQ(dir.entries(), std::vector<std::u16string>{u"in.txt"});
  }
}

TEST(StreamRun, UnreadableInputWritesNothing) {
  const ScratchDir dir;
  bool read = true;
  const GaibuResult r =
      run_gaibu_file(dir.file(u"none.txt"), {}, dir.file(u"out.txt"), {}, FailedSave::Keep, read);
  EXPECT_FALSE(read);
  EXPECT_FALSE(r.saved);
  EXPECT_TRUE(dir.entries().empty());
}

TEST(CandidateLog, GivesBackEveryPointInOrder) {
  // Empty, one, a piece exactly full, one past it, several pieces.
  for (const std::size_t count : {0u, 1u, 16384u, 16385u, 40000u}) {
    SCOPED_TRACE(count);
    CandidateLog log;
    for (int round = 0; round < 2; ++round) {  // a log taken is used again
      for (std::size_t i = 0; i < count; ++i) log.add_point(static_cast<double>(i), -2.0 * i);
      EXPECT_EQ(log.size(), count);
      std::size_t n = 0, wrong = 0;
      log.replay([&](double x, double y) {
        wrong += x != static_cast<double>(n) || y != -2.0 * n;
        ++n;
      });
      EXPECT_EQ(n, count);
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(log.size(), 0u);
    }
  }
}

// A repeat bitwise equal to an earlier candidate can only be refused, so the
// log may drop it; anything else must stay, in order.
TEST(CandidateLog, DropsOnlyBitwiseRepeats) {
  const double nan = std::nan(""), tiny = 1e-300;
  struct Case {
    const char* name;
    std::vector<CandidateLog::Point> in, want;
  };
  const Case cases[] = {
      {"a repeat", {{1, 2}, {1, 2}}, {{1, 2}}},
      {"the origin repeated", {{0, 0}, {0, 0}}, {{0, 0}}},  // the empty slot is no candidate
      {"-0 is not 0 bit for bit", {{0, 0}, {-0.0, 0}, {0, -0.0}}, {{0, 0}, {-0.0, 0}, {0, -0.0}}},
      {"near, not equal", {{1, 2}, {1 + 1e-15, 2}}, {{1, 2}, {1 + 1e-15, 2}}},
      {"a repeat after others", {{1, 2}, {3, 4}, {1, 2}, {tiny, 4}}, {{1, 2}, {3, 4}, {tiny, 4}}},
      {"x and y swapped", {{1, 2}, {2, 1}}, {{1, 2}, {2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CandidateLog log;
    for (const auto& p : c.in) log.add_point(p.x, p.y);
    std::vector<CandidateLog::Point> got;
    log.replay([&](double x, double y) { got.push_back({x, y}); });
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(std::memcmp(&got[i], &c.want[i], sizeof got[i]), 0) << i;
    }
  }
  // NaN repeats bit for bit too: refused either way.
  CandidateLog log;
  log.add_point(nan, 1);
  log.add_point(nan, 1);
  EXPECT_EQ(log.size(), 1u);
  // A log taken starts afresh: the same point comes again for a later use.
  log.replay([](double, double) {});
  log.add_point(nan, 1);
  EXPECT_EQ(log.size(), 1u);
}

// The runner on one solid repeated: its four corners once each, and the
// same answer as the whole run.
TEST(StreamRun, RepeatedSolidAnswersAsTheWholeRun) {
  const ScratchDir dir;
  std::string s = "hq\r\n";
  for (int k = 0; k < 50000; ++k) s += "sl 0 0 1 0 1 1 0 1\r\n";
  s += "0 0 1 0\r\n";  // a line's end comes first all the same
  const std::u16string path = dir.file(u"in.txt");
  ASSERT_TRUE(replace_file(path, s));
  const Outcome want = whole_run(to_utf8(path), {}, dir);
  EXPECT_EQ(want.result.points, 4);
  for (const unsigned threads : kThreadCounts) {
    const Outcome got = streamed_run(to_utf8(path), {}, dir, threads);
    EXPECT_EQ(got.bytes, want.bytes);
  }
}

TEST(CommandLines, ForgetLetsGoOfEarlierLinesOnly) {
  CommandLines lines;
  lines.resize(3);
  lines.set(0, u"pt 1 2");
  lines.set(1, u"h#長い説明");
  lines.set(2, std::u16string(300000, u'x'));  // a block of its own
  lines.forget();
  EXPECT_EQ(lines.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lines.get(i), u"");
  lines.resize(5);
  lines.set(3, u"pt 3 4");
  lines.set(4, u"ly2");
  EXPECT_EQ(lines.get(3), u"pt 3 4");
  EXPECT_EQ(lines.get(4), u"ly2");
  lines.forget();
  EXPECT_EQ(lines.get(3), u"");
  lines.resize(6);
  lines.set(5, u"pt 5 6");
  EXPECT_EQ(lines.get(5), u"pt 5 6");
}

TEST(CommandLines, ForgetLetsGoOfWholeChunksOfLines) {
  CommandLines lines;
  lines.resize(10000);  // beyond two chunks of entries
  for (std::size_t i = 0; i < 10000; ++i) lines.set_ascii(i, "pt " + std::to_string(i));
  lines.forget();
  for (const std::size_t i : {0u, 4095u, 4096u, 9999u}) EXPECT_EQ(lines.get(i), u"") << i;
  // A line of a chunk let go of may be written again.
  lines.set_ascii(10, "pt 10");
  EXPECT_EQ(lines.get(10), u"pt 10");
  EXPECT_EQ(lines.get(11), u"");
  lines.resize(10001);
  lines.set_ascii(10000, "ly1");
  EXPECT_EQ(lines.get(10000), u"ly1");
  EXPECT_EQ(lines.size(), 10001u);
}

}  // namespace
}  // namespace tx58
