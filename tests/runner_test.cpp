/*
 * Drives the command line program with small exchange files and checks its exit code, its two
 * output streams and the bytes left on disk. The fixture writes kInput to a scratch folder before
 * each of its tests, and reference() calls the extraction directly to get the bytes an answer must
 * have. Exit code 0 means success, 1 a file that cannot be read or written, and 2 a command line
 * or settings that cannot be used. The failure tests also compare the folder listing before and
 * after, so a stray answer or temporary file shows up.
 */
#include "cli/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/preview.h"
#include "app/settings.h"
#include "app/transform.h"
#include "endpoints/extract.h"
#include "exchange/jgdata.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "tests/cli_support.h"
#include "tests/scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::Outcome;
using testing_support::run;
using testing_support::ScratchDir;

// An unreadable file gives "<missing>" instead of stopping the test, so a comparison with real
// content fails and shows the reason.
std::string bytes_of(const std::u16string& path) {
  std::string b;
  if (!read_file_bytes(path, b)) return "<missing>";
  return b;
}

// Paths are UTF-16 here, while arguments and messages of the program are UTF-8.
std::string u8(const std::u16string& s) { return to_utf8(s); }

// Every stage has work; a text and a skipped line ride along.
const std::vector<std::u16string> kInput = {
    u"hn 0 0 100 100", u"lg2", u"ly5", u"lw1", u"lc3",
    u"0 0 10 0", u"10 0 10 10",
    u"ci 10 10 5 0 90 1 0",
    u"sl 20 0 30 0",
    u"sl 40 0 50 0 50 10",
    u"sl 60 0 70 0 70 10 60 10",
    u"sc 80 0 5 1 0 0 1.5 0",
    u"se 90 0 5 1 0 0 1 0",
    u"so 100 0 5 1 0 0 1 2",
    u"sg 110 0 5 0.5 0 0 1 3",
    u"ch 0 0 1 0 \"寸法なし",
    u"z3", u"0 50 10 50",
};
// Counted from kInput: two joined lines and the one after "z3" make 3, "ci" 1, the four-value "sl"
// 1, the six- and eight-value "sl" 2, "sc" 1, "se" 1, and "so" with "sg" 2. The text is not
// counted. The line after "z3" counts here although the extraction takes no points from it.
constexpr const char* kInputSummary =
    "線分：3　円弧：1　線形S：1　多角S：2　円S：1　円周S：1　円環S：2\n";

class Runner : public ::testing::Test {
 protected:
  void SetUp() override { write_input(false); }
  // Also called inside tests to switch the encoding. A failure during SetUp is fatal, and gtest
  // then skips the test body.
  void write_input(bool utf8) { ASSERT_TRUE(replace_file(in_, encode_lines(kInput, utf8))); }

  // What the extraction itself writes for these choices.
  std::string reference(const GaibuChoices& c) {
    // Reads in_ as it is at the moment of the call, so call this before any run that replaces
    // FILE, and again after the input's encoding changes.
    TJGdata jg;
    EXPECT_TRUE(jg.OpenTempFile(in_));
    jg.S_Init();
    const auto ref = dir_.file(u"reference.txt");
    EXPECT_TRUE(RunGaibuProc(jg, c, ref, {}).saved);
    const std::string b = bytes_of(ref);
    // Removed at once, because tests compare the whole folder listing and would otherwise find
    // this file in it.
    FileRemove(ref);
    return b;
  }

  // Members are initialised in declaration order, and in_ and out_ call dir_.file(), so dir_ must
  // stay first.
  ScratchDir dir_;
  const std::u16string in_ = dir_.file(u"JWC_TEMP.TXT");
  const std::u16string out_ = dir_.file(u"answer.txt");
};

// The flags follow the kind names used in the cases below: c1 is lines, c2 arcs, c3 linear, c4
// polygon and c7 ring; circle and circumference take c5 and c6.
GaibuChoices kinds(bool c1, bool c2, bool c3, bool c4, bool c5, bool c6, bool c7) {
  GaibuChoices c;
  c.ch1 = c1, c.ch2 = c2, c.ch3 = c3, c.ch4 = c4, c.ch5 = c5, c.ch6 = c6, c.ch7 = c7;
  return c;
}

// Works on a copy, so the choices passed in stay as they were. stp is 1 for markers and 0 for
// plain points, tm1 the marker number, tm2 the scale and col the colour.
GaibuChoices with(GaibuChoices c, int stp, int tm1, double tm2, int col) {
  c.stp = stp, c.tm1 = tm1, c.tm2 = tm2, c.col = col;
  return c;
}

TEST_F(Runner, AnswerIsTheExtractionsBytes) {
  Settings markers;  // a dialog that stored markers "・" at 3 in SXF colour 1
  markers.choices = with(kinds(true, false, true, true, true, true, true), 1, 2, 3.0, 10);
  Settings odd;  // values edited by hand, as the dialog would turn them
  // None of these four values is in its list. The case below expects stp 2 to read as 0, marker 9
  // as -1, scale 0.0 as 1.0 and colour 300 as -1.
  odd.choices = with(GaibuChoices{}, 2, 9, 0.0, 300);
  Settings odd_markers;
  // Here stp 1, scale 2.0 and colour 0 are valid and must be kept; marker 9 alone falls back to
  // -1.
  odd_markers.choices = with(GaibuChoices{}, 1, 9, 2.0, 0);
  const auto s_markers = dir_.file(u"markers.dat");
  const auto s_odd = dir_.file(u"odd.dat");
  const auto s_odd_markers = dir_.file(u"odd_markers.dat");
  ASSERT_TRUE(SaveDatFile(s_markers, markers));
  ASSERT_TRUE(SaveDatFile(s_odd, odd));
  ASSERT_TRUE(SaveDatFile(s_odd_markers, odd_markers));
  const GaibuChoices all;
  struct Case {
    std::vector<std::string> args;
    GaibuChoices want;
    const char* why;
  };
  // An option replaces just its own part of the choices. With the markers file, "-p" sets stp to 0
  // but leaves marker 2 and scale 3.0 in place, and "-s 0.5" leaves stp at 1. Without a file, "-m"
  // itself turns stp to 1.
  const Case cases[] = {
      {{}, all, "defaults: all kinds, plain points, current colour"},
      {{"-k", "lines,ring"}, kinds(true, false, false, false, false, false, true),
       "only the kinds listed"},
      {{"-k", "polygon"}, kinds(false, false, false, true, false, false, false),
       "polygon governs triangles and quadrilaterals"},
      {{"-k", "arcs,all"}, all, "all among others"},
      {{"-k", "circle,circumference,linear"}, kinds(false, false, true, false, true, true, false),
       "names map to their own kinds"},
      {{"-m", "4", "-s", "2.5", "-c", "3"}, with(all, 1, 4, 2.5, 3), "markers by number"},
      {{"-m", "□", "-s", "2.5", "-c", "3"}, with(all, 1, 4, 2.5, 3), "markers by name"},
      {{"-c", "9"}, with(all, 0, 0, 1.0, 9), "last line colour"},
      {{"-c", "10"}, with(all, 0, 0, 1.0, 10), "first SXF colour"},
      {{"-c", "265"}, with(all, 0, 0, 1.0, 265), "last SXF colour"},
      {{"-c", "3", "-c", "5"}, with(all, 0, 0, 1.0, 5), "a repeated option: the last counts"},
      {{"--settings", u8(s_markers)}, markers.choices, "the choices of a settings file"},
      {{"--settings", u8(s_markers), "-p", "-c", "0", "-k", "arcs"},
       with(kinds(false, true, false, false, false, false, false), 0, 2, 3.0, 0),
       "options override the settings file one by one"},
      {{"--settings", u8(s_markers), "-s", "0.5"},
       with(markers.choices, 1, 2, 0.5, 10), "a scale override keeps the markers"},
      {{"--settings", u8(s_odd)}, with(all, 0, -1, 1.0, -1),
       "settings outside the lists read as the dialog shows them"},
      {{"--settings", u8(s_odd_markers)}, with(all, 1, -1, 2.0, 0),
       "markers with no kind selected"},
  };
  for (const bool utf8 : {false, true}) {
    write_input(utf8);
    const std::string input = bytes_of(in_);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.why << (utf8 ? " (UTF-8 input)" : " (ANSI input)"));
      auto args = c.args;
      // "-q" silences the result line, so both streams can be required to be empty.
      args.insert(args.end(), {"-q", "-o", u8(out_), u8(in_)});
      const Outcome o = run(args);
      EXPECT_EQ(o.rc, 0) << o.err;
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out, "");
      // The reference is computed from in_ after the run, which works because "-o" leaves FILE
      // untouched, as the next check confirms.
      EXPECT_EQ(bytes_of(out_), reference(c.want));
      EXPECT_EQ(bytes_of(in_), input);  // -o leaves FILE alone
    }
  }
}

TEST_F(Runner, WithoutOutputTheAnswerReplacesFile) {
  // Taken before the run, which overwrites in_ with the answer.
  const std::string want = reference(GaibuChoices{});
  const Outcome o = run({u8(in_)});
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(bytes_of(in_), want);
  const auto lines = std::count(want.begin(), want.end(), '\n');
  // After the six attribute lines the answer has one line per point. Lines end in "\r\n", so
  // counting "\n" counts each once.
  const auto points = lines - 6;  // lg, ly, lc, pn, lt, lw come first
  EXPECT_EQ(o.err, std::to_string(points) + " points written to " + u8(in_) + "\n");
  EXPECT_EQ(dir_.entries(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
}

TEST_F(Runner, MarkerNamesAndNumbersAgree) {
  for (std::size_t i = 0; i < kMarkerNames.size(); ++i) {
    SCOPED_TRACE(i);
    // The exit code is asserted in both runs: if the second one failed, out_ would still hold the
    // first answer and the comparison would pass for the wrong reason.
    ASSERT_EQ(run({"-q", "-k", "lines", "-m", u8(std::u16string(kMarkerNames[i])), "-o",
                   u8(out_), u8(in_)})
                  .rc,
              0);
    const std::string by_name = bytes_of(out_);
    ASSERT_EQ(run({"-q", "-k", "lines", "-m", std::to_string(i), "-o", u8(out_), u8(in_)}).rc, 0);
    EXPECT_EQ(bytes_of(out_), by_name);
    // Numbers start at 0 on the command line but are written as negative codes from -1: index 4
    // gives "pt 0 0 1 0 -5". The point is the start of the first line in kInput, and the 1 is the
    // default scale.
    EXPECT_NE(by_name.find("pt 0 0 1 0 -" + std::to_string(i + 1) + "\r\n"), std::string::npos)
        << by_name;
  }
}

TEST_F(Runner, UsageErrorsNameTheValueAndWriteNothing) {
  Settings none;
  // Saved before the folder is listed below, so this settings file belongs to the expected
  // entries.
  none.choices = kinds(false, false, false, false, false, false, false);
  const auto s_none = dir_.file(u"none.dat");
  ASSERT_TRUE(SaveDatFile(s_none, none));
  struct Case {
    std::vector<std::string> args;
    std::string named;
    const char* why;
  };
  // named must occur in the message. Empty values appear there as a pair of quotes and control
  // bytes as \x with two digits, so the newline in "1\n2\r3" shows as \x0A and cannot break the
  // message into two lines.
  const Case cases[] = {
      {{"--frobnicate"}, "--frobnicate", "unknown option"},
      {{"-k", "lines,walls"}, "walls", "unknown kind name"},
      {{"-k", "Lines"}, "Lines", "kind names are lower case"},
      {{"-k", ""}, "\"\"", "an empty list chooses nothing"},
      {{"-k", "lines,"}, "\"\"", "an empty name after a comma"},
      {{"-m", "7"}, "7", "marker number past the list"},
      {{"-m", "-1"}, "-1", "negative marker number"},
      {{"-m", "☆"}, "☆", "marker name not in the list"},
      {{"-s", "0"}, "\"0\"", "scale zero"},
      {{"-s", "-2"}, "-2", "negative scale"},
      {{"-s", "abc"}, "abc", "scale that is no number"},
      {{"-s", "1e999"}, "1e999", "infinite scale"},
      {{"-s", "1\n2\r3"}, "\"1\\x0A2\\x0D3\"", "control bytes in a value keep the message one line"},
      {{"-k", "lines,\x1b[2J"}, "\"\\x1B[2J\"", "an escape sequence is shown, not sent"},
      {{"-c", "266"}, "266", "colour past the list"},
      {{"-c", "-1"}, "-1", "negative colour"},
      {{"-c", "3.5"}, "3.5", "colour that is no integer"},
      {{"-c", "0x10"}, "0x10", "colour in hexadecimal"},
      {{"-p", "-m", "1"}, "--markers", "points and markers at once"},
      {{"-v", "-q"}, "--quiet", "verbose and quiet at once"},
      {{"--settings", u8(dir_.file(u"missing.dat"))}, "missing.dat", "settings file not there"},
      {{"--settings", u8(s_none)}, "none.dat", "settings that choose no kind"},
      {{"--settings", ""}, "\"\"", "an empty settings name is no file"},
      {{"extra.txt"}, "JWC_TEMP.TXT", "a second FILE: the one too many is named"},
  };
  const std::string input = bytes_of(in_);
  const auto before = dir_.entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto args = c.args;
    // FILE goes last. In the "extra.txt" case this makes in_ the second FILE, which is why the
    // message is expected to name JWC_TEMP.TXT.
    args.insert(args.end(), {"-o", u8(out_), u8(in_)});
    const Outcome o = run(args);
    EXPECT_EQ(o.rc, 2);
    // One newline, and that at the end, means the message is exactly one line.
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_TRUE(o.err.ends_with("\n"));
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(bytes_of(in_), input);
    EXPECT_EQ(dir_.entries(), before);
  }
  // Run outside the loop, since the loop appends a FILE to its arguments.
  const Outcome no_file = run({"-q"});
  EXPECT_EQ(no_file.rc, 2);
  EXPECT_EQ(std::count(no_file.err.begin(), no_file.err.end(), '\n'), 1) << no_file.err;
  EXPECT_NE(no_file.err.find("FILE"), std::string::npos);
}

TEST_F(Runner, UnreadableFileGivesOneAndWritesNothing) {
  const auto missing = dir_.file(u"absent.txt");
  const auto folder = dir_.file(u"a folder");
  std::filesystem::create_directory(std::filesystem::path(folder));
  const auto before = dir_.entries();
  struct Case {
    std::vector<std::string> args;
    std::string named;
    const char* why;
  };
  // The arguments are complete here, because FILE itself is what varies. An empty OUT gives 1, as
  // a file that cannot be written, whereas an empty settings name gives 2 in the test above.
  const Case cases[] = {
      {{"-o", u8(out_), u8(missing)}, "absent.txt", "no such file"},
      {{u8(missing)}, "absent.txt", "no such file, answer over it"},
      {{"-o", u8(out_), u8(folder)}, "a folder", "a folder is no exchange file"},
      {{"--summary", u8(missing)}, "absent.txt", "nothing to summarise"},
      {{"-o", "", u8(in_)}, "\"\"", "an empty OUT is no file to write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
    // Neither the answer nor the absent FILE may have been created.
    EXPECT_EQ(dir_.entries(), before);
  }
}

TEST_F(Runner, FailedWriteGivesOneAndLeavesFileAlone) {
  const std::string input = bytes_of(in_);
  const auto out = dir_.file(u"no such folder/answer.txt");
  const Outcome o = run({"-o", u8(out), u8(in_)});
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("answer.txt"), std::string::npos) << o.err;
  // The result line may appear only after a successful write.
  EXPECT_EQ(o.err.find("points written"), std::string::npos);
  EXPECT_EQ(bytes_of(in_), input);
  EXPECT_EQ(dir_.entries(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
}

TEST_F(Runner, SummaryPrintsTheStatusLineAndWritesNothing) {
  const std::string input = bytes_of(in_);
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    write_input(utf8);
    const std::string in_bytes = bytes_of(in_);
    // "-k lines" and "-o" are given but have no effect: the summary still counts all kinds, and no
    // answer is written.
    const Outcome o = run({"--summary", "-k", "lines", "-o", u8(out_), u8(in_)});
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.out, kInputSummary);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(bytes_of(in_), in_bytes);
    EXPECT_EQ(dir_.entries(), std::vector<std::u16string>{u"JWC_TEMP.TXT"});
  }
}

TEST_F(Runner, ProgressAndResultLines) {
  // Nine lines: eight stages and the final writing step. Triangles and quadrilaterals have
  // separate stage texts although the one kind "polygon" governs both.
  const std::string stages =
      "線分データ参照中です\n円弧・楕円データ参照中です\n線形ソリッドデータ参照中です\n"
      "三角形ソリッドデータ参照中です\n四角形ソリッドデータ参照中です\n円ソリッドデータ参照中です\n"
      "円周ソリッドデータ参照中です\n円環ソリッドデータ参照中です\nファイル生成中です\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
    const char* why;
  };
  // The 3 points are 0,0 and 10,0 and 10,10: the two joined lines have four ends, and the shared
  // one is written once.
  const Case cases[] = {
      {{}, "3 points written to answer.txt\n", "a result line by default"},
      {{"-v"}, stages + "3 points written to answer.txt\n",
       "every stage text, chosen or not, then the result"},
      {{"--verbose"}, stages + "3 points written to answer.txt\n", "long form"},
      {{"-q"}, "", "quiet: nothing"},
  };
  // The result line names OUT as given, here relative to the current folder.
  const auto cwd = std::filesystem::current_path();
  // The current folder belongs to the whole process. The loop uses EXPECT, which does not leave
  // the function, so a failed check still reaches the line that restores it.
  std::filesystem::current_path(dir_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto args = c.args;
    args.insert(args.end(), {"-k", "lines", "-o", "answer.txt", u8(in_)});
    const Outcome o = run(args);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
  }
  std::filesystem::current_path(cwd);
}

TEST_F(Runner, PreviewAloneWritesThePictureOnly) {
  // FILE's time is set back, so that any write would show in it.
  std::filesystem::last_write_time(std::filesystem::path(in_),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  // As the file system keeps it (Windows in coarser steps).
  const auto old_time = std::filesystem::last_write_time(std::filesystem::path(in_));
  const std::string input = bytes_of(in_);
  TJGdata jg;
  // Loaded once from the unchanged input and used for the expected picture of each case.
  ASSERT_TRUE(load_input(jg, in_));
  const auto svg = dir_.file(u"図 1.svg");
  struct Case {
    std::vector<std::string> args;
    GaibuChoices c;
    std::string err;
    const char* why;
  };
  // The count follows the chosen kinds, 27 for all and 3 for lines, while the marker option does
  // not change it.
  const Case cases[] = {
      {{}, GaibuChoices{}, "27 points drawn in " + u8(svg) + "\n", "all kinds"},
      {{"-k", "lines", "-m", "3"}, kinds(true, false, false, false, false, false, false),
       "3 points drawn in " + u8(svg) + "\n", "the choices decide what is faint"},
      {{"-q"}, GaibuChoices{}, "", "quiet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto args = c.args;
    args.insert(args.end(), {"--preview", u8(svg), u8(in_)});
    const Outcome o = run(args);
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(bytes_of(svg), preview_svg(jg, c.c));
    EXPECT_EQ(bytes_of(in_), input);
    // Catches a rewrite of FILE with identical bytes, which the comparison of contents would miss.
    EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::path(in_)), old_time);
    // With "--preview" and no "-o" there is no answer at all, so the picture is the one new entry.
    EXPECT_EQ(dir_.entries(), (std::vector<std::u16string>{u"JWC_TEMP.TXT", u"図 1.svg"}));
  }
}

TEST_F(Runner, PreviewWithOutputWritesBoth) {
  const std::string input = bytes_of(in_);
  const auto svg = dir_.file(u"run.svg");
  const Outcome o = run({"-k", "lines,arcs", "--preview", u8(svg), "-o", u8(out_), u8(in_)});
  EXPECT_EQ(o.rc, 0) << o.err;
  // The picture is reported before the answer. Both counts are 5: 3 from the lines and 2 that the
  // arc adds.
  EXPECT_EQ(o.err, "5 points drawn in " + u8(svg) + "\n5 points written to " + u8(out_) + "\n");
  const GaibuChoices c = kinds(true, true, false, false, false, false, false);
  EXPECT_EQ(bytes_of(out_), reference(c));
  TJGdata jg;
  ASSERT_TRUE(load_input(jg, in_));
  EXPECT_EQ(bytes_of(svg), preview_svg(jg, c));
  EXPECT_EQ(bytes_of(in_), input);
}

TEST_F(Runner, BadPreviewPathWritesNothing) {
  const std::string input = bytes_of(in_);
  const auto before = dir_.entries();
  struct Case {
    std::vector<std::string> args;
    int rc;
    std::string named;
    const char* why;
  };
  // Code 1 stands for a picture that cannot be written, 2 for names that clash or are absent. In
  // the last case the FILE appended by the loop becomes the picture's name, so the message says
  // that FILE is lacking.
  const Case cases[] = {
      {{"--preview", u8(dir_.file(u"no such folder/p.svg"))}, 1, "p.svg", "folder missing"},
      {{"--preview", u8(dir_.file(u"no such folder/p.svg")), "-o", u8(out_)}, 1, "p.svg",
       "no answer either when the picture fails"},
      {{"--preview", ""}, 1, "\"\"", "an empty name is no file to write"},
      {{"--preview", u8(dir_.path().u16string())}, 1, "", "a folder in the way"},
      {{"--preview", u8(in_)}, 2, "--preview", "the picture over FILE"},
      {{"--preview", u8(out_), "-o", u8(out_)}, 2, "--preview", "the picture over OUT"},
      {{"--preview"}, 2, "FILE", "no name at all: FILE is taken for it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto args = c.args;
    args.push_back(u8(in_));
    const Outcome o = run(args);
    EXPECT_EQ(o.rc, c.rc);
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
    EXPECT_EQ(bytes_of(in_), input);
    // Holds for the "-o" cases too: when the picture fails, no answer may appear.
    EXPECT_EQ(dir_.entries(), before);
  }
}

TEST(RunnerPaths, JapaneseFolderAndName) {
  ScratchDir dir(u"図面 1");
  const auto in = dir.file(u"入力データ.TXT");
  ASSERT_TRUE(replace_file(in, encode_lines(kInput, false)));
  const Outcome o = run({"-k", "lines", u8(in)});
  EXPECT_EQ(o.rc, 0) << o.err;
  EXPECT_EQ(o.err, "3 points written to " + u8(in) + "\n");
  const std::string answer = bytes_of(in);
  // The answer opens with group 2 and layer 5, the ones set by "lg2" and "ly5" in kInput.
  EXPECT_TRUE(answer.starts_with("lg2\r\nly5\r\n")) << answer;
  const Outcome s = run({"--summary", u8(in)});
  EXPECT_EQ(s.rc, 0);
  // FILE now holds the answer, which replaced the input. A find result of 0 means the summary
  // starts with this text.
  EXPECT_EQ(s.out.find("線分：0"), 0u) << s.out;  // the answer holds commands, no lines
}

TEST(RunnerPaths, HelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.rc, 0);
  EXPECT_NE(help.out.find("Usage: tx58-run"), std::string::npos);
  EXPECT_NE(help.out.find("--markers"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.rc, 0);
  // TX58_VERSION is joined to its neighbours at compile time, so it must be defined as a string
  // literal.
  EXPECT_EQ(version.out, "tx58-run " TX58_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// A caller that hands over no program name must get a usage error, not a crash.
TEST(RunnerPaths, EmptyArgumentVector) {
  // With a count of 0 the first element is already the terminating null pointer, so run_cli must
  // not read a program name from argv[0].
  char* argv[] = {nullptr};
  std::ostringstream out, err;
  EXPECT_EQ(run_cli(0, argv, out, err), 2);
  const std::string e = err.str();
  EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

}  // namespace
}  // namespace tx58
