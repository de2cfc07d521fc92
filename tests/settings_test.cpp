/*
 * Checks how the thirteen values of Settings pass between memory, text and disk, and what a dialog
 * left alone makes of stored choices. Tests that need files each make their own ScratchDir, so no
 * state passes between tests and they can run in any order. Most expected values start from a
 * default Settings with just the fields under test changed, so changing a default shifts many
 * expectations at once. The loops over cases set a SCOPED_TRACE, which adds a label from the
 * current case to a failure.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "platform/file.h"
#include "text/strings.h"
#include "tests/scratch.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;

// Binary mode keeps "\n" from becoming CR LF on Windows, and opening truncates, so one path can be
// rewritten case after case.
void write_bytes(const std::u16string& path, std::string_view bytes) {
  std::ofstream f(std::filesystem::path(path), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A failed read is recorded as a failure but does not stop the test; the caller's comparison still
// runs on whatever out holds.
std::string read_bytes(const std::u16string& path) {
  std::string out;
  EXPECT_TRUE(read_file_bytes(path, out));
  return out;
}

TEST(Settings, MissingFileGivesFirstStartValues) {
  ScratchDir dir;
  const Settings s = OpenDatFile(dir.file(u"tx58.dat"));
  EXPECT_EQ(s.Fmx, 50);
  EXPECT_EQ(s.Fmy, 50);
  const GaibuChoices& c = s.choices;
  EXPECT_TRUE(c.ch1 && c.ch2 && c.ch3 && c.ch4 && c.ch5 && c.ch6 && c.ch7);
  EXPECT_EQ(c.stp, 0);
  EXPECT_EQ(c.tm1, 0);
  EXPECT_EQ(c.tm2, 1.0);
  EXPECT_EQ(c.col, 0);
  Settings out;
  // 7 differs from the default 50, so a reader that reset out before failing would be noticed.
  out.Fmx = 7;
  EXPECT_FALSE(read_dat_file(dir.file(u"tx58.dat"), out));
  EXPECT_EQ(out.Fmx, 7);  // untouched on failure
}

// Moved to (200, 120), all but circle solids, markers "□" at 2.5, line colour 3.
TEST(Settings, SaveWritesThirteenLinesExactly) {
  ScratchDir dir;
  const auto path = dir.file(u"tx58.dat");
  Settings s;
  s.Fmx = 200;
  s.Fmy = 120;
  s.choices.ch5 = false;
  s.choices.stp = 1;
  s.choices.tm1 = 4;
  s.choices.tm2 = 2.5;
  s.choices.col = 3;
  ASSERT_TRUE(SaveDatFile(path, s));
  EXPECT_EQ(read_bytes(path),
            "\xEF\xBB\xBF"
            "200\r\n120\r\n1\r\n1\r\n1\r\n1\r\n0\r\n1\r\n1\r\n1\r\n4\r\n2.5\r\n3\r\n");
  EXPECT_EQ(OpenDatFile(path), s);
  EXPECT_EQ(dir.entries(), std::vector<std::u16string>{u"tx58.dat"});  // no temporary left
}

TEST(Settings, RoundTripKeepsEveryValue) {
  ScratchDir dir;
  const auto path = dir.file(u"設定.dat");
  Settings odd;  // values the dialog never produces still come back unchanged
  odd.Fmx = -32000;
  odd.Fmy = INT32_MAX;
  // 0.1 + 0.2 is 0.30000000000000004 as a double; 15 digits write it as 0.3, so the value read
  // back differs in its last bits.
  odd.choices = {false, true, false, true, false, true, false, 2, -1, 0.1 + 0.2, 300};
  Settings tiny;
  tiny.choices.tm2 = 1.5e-7;  // exponent form of the number text
  const Settings cases[] = {Settings{}, odd, tiny};
  for (const auto& want : cases) {
    SCOPED_TRACE(want.Fmx);
    ASSERT_TRUE(SaveDatFile(path, want));
    Settings back = OpenDatFile(path);
    // 15 significant digits: the file holds the scale's text, not its last bit.
    EXPECT_NEAR(back.choices.tm2, want.choices.tm2, std::abs(want.choices.tm2) * 1e-14);
    // The scale was compared with a tolerance above; copying it over lets the next line compare
    // every other field exactly.
    back.choices.tm2 = want.choices.tm2;
    EXPECT_EQ(back, want);
  }
}

TEST(Settings, ParsingRules) {
  struct Case {
    const char16_t* text;
    Settings want;
    const char* why;
  };
  // Applies f to a default Settings, so each row states only what differs from the defaults.
  auto with = [](auto f) {
    Settings s;
    f(s);
    return s;
  };
  const Case cases[] = {
      {u"300\r\n40\r\n", with([](Settings& s) { s.Fmx = 300, s.Fmy = 40; }),
       "a short file keeps the defaults of its missing lines"},
      {u"50\n50\n1\n1\n1\n1\n1\n1\n1\n0\n0\nabc\n0\n",
       with([](Settings& s) { s.choices.tm2 = 0.0; }),
       "a line that does not parse gives 0.0, not the default 1"},
      {u"50\r50\r\n0\nx\n\n1\n1\n1\n1\n", with([](Settings& s) {
         // The lines are 50, 50, 0, x, empty, then four 1s for ch4 to ch7. If CR LF counted as two
         // ends, an extra empty line would push the later ones down and ch4 would read false.
         s.choices.ch1 = false, s.choices.ch2 = false, s.choices.ch3 = false;
       }),
       "CR, LF and CR LF all end lines; an empty line is present and reads false"},
      {u"\n", with([](Settings& s) { s.Fmx = 0; }), "an empty first line still overrides"},
      {u"1\n2\nTRUE\non\n真\nfalse\n0\n1\n1\n2\n9\n-3\n300\n",
       with([](Settings& s) {
         // TRUE, on and 真 fill ch1 to ch3, which are true by default and so are not set here.
         s.Fmx = 1, s.Fmy = 2, s.choices.ch4 = false, s.choices.ch5 = false;
         s.choices.stp = 2, s.choices.tm1 = 9, s.choices.tm2 = -3, s.choices.col = 300;
       }),
       "true words of any case; no value is range-checked"},
      {u"50\n50\n1\n1\n1\n1\n1\n1\n1\n0\n0\n1\n0\n99\n99\n",
       with([](Settings&) {}), "lines after the 13th are ignored"},
      {u"", Settings{}, "an empty file gives the defaults"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(parse_dat_text(c.text), c.want);
  }
}

// The same values in every encoding a file can come in.
TEST(Settings, EncodingsReadAlike) {
  ScratchDir dir;
  const auto path = dir.file(u"tx58.dat");
  Settings want;
  want.Fmx = 12;
  want.Fmy = 34;
  want.choices.ch2 = false;
  want.choices.tm2 = 2.5;
  const std::string ascii = "12\n34\n1\n0\n1\n1\n1\n1\n1\n0\n0\n2.5\n0\n";
  std::string utf16 = "\xFF\xFE";
  for (char ch : ascii) {
    // In UTF-16 little-endian an ASCII character is its own byte followed by a zero byte. The zero
    // is appended as a char, since a "\0" literal would add nothing.
    utf16 += ch;
    utf16 += '\0';
  }
  const std::string files[] = {
      ascii,                   // another editor: no mark, LF
      "\xEF\xBB\xBF" + ascii,  // UTF-8 with mark
      utf16,                   // UTF-16 little-endian with mark
  };
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes.substr(0, 3));
    write_bytes(path, bytes);
    EXPECT_EQ(OpenDatFile(path), want);
  }
}

TEST(Settings, SaveReplacesLongerFileWhole) {
  ScratchDir dir;
  const auto path = dir.file(u"tx58.dat");
  // 202 bytes, against 44 for the saved defaults, so any remainder of the old file would show in
  // the comparison.
  write_bytes(path, std::string(100, '9') + "\r\n" + std::string(20 * 5, '\n'));
  ASSERT_TRUE(SaveDatFile(path, Settings{}));
  EXPECT_EQ(read_bytes(path),
            "\xEF\xBB\xBF" "50\r\n50\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n1\r\n0\r\n");
}

TEST(Settings, SaveIntoMissingFolderFailsAndLeavesNothing) {
  ScratchDir dir;
  // ScratchDir makes only its own folder, so "gone" does not exist. The empty listing then shows
  // that saving created neither that folder nor a temporary file.
  EXPECT_FALSE(SaveDatFile(dir.file(u"gone/tx58.dat"), Settings{}));
  EXPECT_TRUE(dir.entries().empty());
}

TEST(Settings, FileBesideProgram) {
  struct Case { const char16_t* program; const char16_t* dat; };
  // The backslash rows are limited to Windows because elsewhere a backslash is an ordinary
  // character in a file name.
  const Case cases[] = {
      {u"/opt/tx58/tx58.exe", u"/opt/tx58/tx58.dat"},
      {u"/opt/tx58/tx58", u"/opt/tx58/tx58.dat"},          // no extension: appended
      {u"/opt/v1.2/tx58", u"/opt/v1.2/tx58.dat"},          // a dot in a folder is no extension
      {u"/opt/a.b.exe", u"/opt/a.b.dat"},                  // only the last extension goes
      {u"tx58.EXE", u"tx58.dat"},
#ifdef _WIN32
      {u"C:\\Jw_cad\\外部\\tx58.exe", u"C:\\Jw_cad\\外部\\tx58.dat"},
      {u"C:\\v1.2\\tx58", u"C:\\v1.2\\tx58.dat"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.program));
    EXPECT_EQ(dat_file_path(c.program), c.dat);
  }
}

// What OK hands on when the dialog was filled from stored values and left alone.
TEST(Settings, ChoicesOnOk) {
  struct Case {
    int stp, tm1, col;
    double tm2;
    int want_stp, want_tm1, want_col;
    double want_tm2;
    const char* why;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Each row gives the stored stp, tm1, col, tm2, then the same four as expected after OK. The
  // highest indices kept are 6 for tm1 and 265 for col; one more gives -1, while an stp of 2 or -1
  // falls back to 0.
  const Case cases[] = {
      {1, 6, 265, 2.5, 1, 6, 265, 2.5, "last items of both lists stay"},
      {2, 7, 266, 1.0, 0, -1, -1, 1.0, "stp 2 shows 点; indices past the lists read -1"},
      {-1, -1, -1, 1.0, 0, -1, -1, 1.0, "negative indices read -1"},
      {0, 0, 0, 0.0, 0, 0, 0, 1.0, "scale 0 becomes 1"},
      {0, 0, 0, -2.0, 0, 0, 0, 1.0, "a negative scale becomes 1"},
      {0, 0, 0, inf, 0, 0, 0, 1.0, "an infinite scale cannot be drawn: 1"},
      {0, 0, 0, 1.23456789012345678, 0, 0, 0, 1.23456789012346,
       "the scale passes through its 15-digit text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    GaibuChoices in;
    in.stp = c.stp, in.tm1 = c.tm1, in.col = c.col, in.tm2 = c.tm2;
    // ch3 is true by default, so false coming out shows the stored choice was carried through.
    in.ch3 = false;
    const GaibuChoices out = choices_on_ok(in);
    EXPECT_EQ(out.stp, c.want_stp);
    EXPECT_EQ(out.tm1, c.want_tm1);
    EXPECT_EQ(out.col, c.want_col);
    // Exact equality works for the long scale because its 15-digit text, 1.23456789012346, is the
    // same decimal as the expected literal.
    EXPECT_EQ(out.tm2, c.want_tm2);
    EXPECT_FALSE(out.ch3);
  }
  // NaN makes every ordered comparison false, so a check such as tm2 <= 0 alone would let it
  // through.
  GaibuChoices nan;
  nan.tm2 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(choices_on_ok(nan).tm2, 1.0);
}

}  // namespace
}  // namespace tx58
