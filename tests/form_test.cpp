/*
 * Drives the dialog's form logic without a real window, and checks the table its controls are laid
 * out from. A test writes an exchange file or settings into a scratch folder, calls show(),
 * changes the public controls as a user would, then presses a button or closes. The fake window
 * answers close() by calling FormClose straight away, so results can be read as soon as the click
 * returns. Tests then look at the recorded window calls, the form's public state and the two files
 * on disk. The last tests need no form: they check path splitting and the geometry of the
 * controls.
 */
#include "app/form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialog_layout.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;
using Lines = std::vector<std::u16string>;

// Records what the handlers ask of the window; close() runs FormClose as the
// real window does.
class FakeWindow final : public FormWindow {
 public:
  // Not owned. Harness sets it after both objects exist, and it must be set before close() runs,
  // which uses it without a check.
  TForm1* form = nullptr;
  std::vector<std::u16string> messages;
  std::vector<std::u16string> statuses;
  int focus_requests = 0;
  int closes = 0;
  int left = -1, top = -1;  // where move_to put the window

  void show_message(std::u16string_view text) override { messages.emplace_back(text); }
  void focus_first_check_box() override { ++focus_requests; }
  void move_to(int l, int t) override {
    left = l;
    top = t;
  }
  void position(int& l, int& t) const override {
    l = left;
    t = top;
  }
  void show_status(std::u16string_view text) override { statuses.emplace_back(text); }
  // FormClose runs inside this call, so when a button handler that closes the window returns, the
  // closing work is done and the files can be compared.
  void close() override {
    ++closes;
    form->FormClose();
  }
};

// A folder holding the program's files; the program itself need not exist.
struct Harness {
  ScratchDir dir;
  FakeWindow window;
  // Declared after window because it is built from it; members are also destroyed in reverse, so
  // the form goes first, then the window, then the folder.
  TForm1 form{window};
  // Closes the circle between the two objects. The pointer refers to this very Harness, so a copy
  // would still point at the old form.
  Harness() { window.form = &form; }

  std::u16string program() const { return dir.file(u"tx58.exe"); }
  std::u16string exchange() const { return dir.file(u"JWC_TEMP.TXT"); }
  std::u16string dat() const { return dir.file(u"tx58.dat"); }
  // The ASSERT leaves only this helper, not the calling test, which goes on after recording the
  // failure. With utf8 left false the file is written as ANSI.
  void write(const std::u16string& path, const Lines& lines, bool utf8 = false) {
    ASSERT_TRUE(write_text_file(path, lines, utf8));
  }
  void show() { form.FormShow(program()); }
};

// Raw bytes, for tests that must notice a changed encoding, mark or line break. A failed read is
// recorded but does not stop the test.
std::string bytes_of(const std::u16string& path) {
  std::string out;
  EXPECT_TRUE(read_file_bytes(path, out)) << to_utf8(path);
  return out;
}

// Decoded lines: the encoding and the mark are not part of the result, so equality here says
// nothing about the bytes.
Lines lines_of(const std::u16string& path) {
  TextFile f;
  EXPECT_TRUE(read_text_file(path, f)) << to_utf8(path);
  Lines out;
  for (std::size_t i = 0; i < f.line_count(); ++i) out.emplace_back(f.line(i));
  return out;
}

// Two lines meeting at (10, 0) and an arc: three distinct end points plus the arc's two.
const Lines kTwoLinesAndAnArc = {u"lg0", u"ly0", u"0 0 10 0", u"10 0 10 5", u"ci 0 0 5 0 90 1 0"};

TEST(Form, ShowWithoutSettingsUsesFirstStartValues) {
  Harness h;
  h.write(h.exchange(), kTwoLinesAndAnArc);
  h.show();
  // FakeWindow starts at -1, so 50 can only come from a move_to call during FormShow.
  EXPECT_EQ(h.window.left, 50);
  EXPECT_EQ(h.window.top, 50);
  const FormControls& c = h.form.controls;
  EXPECT_EQ(c.CheckBox, (std::array<bool, 7>{true, true, true, true, true, true, true}));
  EXPECT_TRUE(c.RadioButton1);
  EXPECT_FALSE(c.RadioButton2);
  EXPECT_EQ(c.ComboBox1Index, 0);
  EXPECT_EQ(c.Edit1, u"1");
  EXPECT_EQ(c.ComboBox2Index, 0);
  EXPECT_FALSE(h.form.OKflag);
  EXPECT_EQ(h.form.ExeDir, h.dir.file(u""));
  // Cleared first, then the counts of what was read.
  ASSERT_EQ(h.window.statuses.size(), 2u);
  EXPECT_EQ(h.window.statuses[0], u"");
  EXPECT_EQ(h.window.statuses[1],
            u"線分：2　円弧：1　線形S：0　多角S：0　円S：0　円周S：0　円環S：0");
  EXPECT_EQ(c.LabelM, h.window.statuses[1]);
  h.form.FormClose();
}

TEST(Form, ColourListHoldsEveryColour) {
  const auto items = colour_items();
  // One entry for the current colour, 9 line colours and 256 SXF colours: 1 + 9 + 256 = 266. SXF-n
  // therefore sits at index 9 + n, which puts SXF-256 at 265.
  ASSERT_EQ(items.size(), 266u);
  EXPECT_EQ(items[0], u"現在線色");
  EXPECT_EQ(items[1], u"線色1");
  EXPECT_EQ(items[9], u"線色9");
  EXPECT_EQ(items[10], u"SXF-1");
  EXPECT_EQ(items[265], u"SXF-256");
}

TEST(Form, StoredValuesOutsideTheListsShowNoSelection) {
  struct Case {
    Lines dat;
    bool radio1;
    int combo1, combo2;
    const char* why;
  };
  // The order of the settings lines is left, top, the seven kinds, point style, marker, scale,
  // colour. In the first case the style is 2, the marker 0, the scale 1 and the colour 300.
  const Case cases[] = {
      {{u"10", u"20", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"2", u"0", u"1", u"300"},
       true,
       0,
       -1,
       "stp 2 shows plain points; colour 300 is past the 266 items"},
      {{u"10", u"20", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"7", u"1", u"265"},
       false,
       -1,
       265,
       "marker 7 is one past the last; colour 265 is the last item"},
      {{u"10", u"20", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"-1", u"-1", u"1", u"-1"},
       true,
       -1,
       -1,
       "negative indices select nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Harness h;
    h.write(h.dat(), c.dat, true);
    h.show();
    EXPECT_EQ(h.window.left, 10);
    EXPECT_EQ(h.window.top, 20);
    EXPECT_EQ(h.form.controls.RadioButton1, c.radio1);
    // The two radio buttons must be opposites even when the stored style is neither 0 nor 1.
    EXPECT_EQ(h.form.controls.RadioButton2, !c.radio1);
    EXPECT_EQ(h.form.controls.ComboBox1Index, c.combo1);
    EXPECT_EQ(h.form.controls.ComboBox2Index, c.combo2);
    h.form.FormClose();
  }
}

TEST(Form, EachStoredKindShowsInItsOwnCheckBoxAndIsStoredBack) {
  // Lines 3 to 9 of the settings are ch1..ch7, CheckBox1..CheckBox7 show them.
  for (std::size_t off = 0; off < 7; ++off) {
    SCOPED_TRACE(testing::Message() << "CheckBox" << off + 1 << " off");
    Lines dat = {u"10", u"20"};
    // Switches off one kind per round. With off = 2 the fifth line becomes 0 and only CheckBox3
    // may show unchecked, so two swapped boxes would be caught.
    for (std::size_t i = 0; i < 7; ++i) dat.emplace_back(i == off ? u"0" : u"1");
    // Style, marker, scale and colour are all within their lists here, so they survive the trip
    // through the controls unchanged and the whole file can be compared.
    dat.insert(dat.end(), {u"0", u"0", u"1", u"0"});
    Harness h;
    h.write(h.dat(), dat, true);
    h.show();
    std::array<bool, 7> want;
    want.fill(true);
    want[off] = false;
    EXPECT_EQ(h.form.controls.CheckBox, want);
    h.form.Button1Click();
    // The position comes back as 10 and 20 because move_to stored it in the fake and nothing moved
    // the window since.
    EXPECT_EQ(lines_of(h.dat()), dat);
  }
}

TEST(Form, OkWithNoKindAsksAndStaysOpen) {
  Harness h;
  h.write(h.exchange(), kTwoLinesAndAnArc);
  const std::string before = bytes_of(h.exchange());
  h.show();
  h.form.controls.CheckBox.fill(false);
  h.form.Button1Click();
  EXPECT_EQ(h.window.messages, (Lines{u"対象図形を指示して下さい。"}));
  EXPECT_EQ(h.window.focus_requests, 1);
  EXPECT_EQ(h.window.closes, 0);
  EXPECT_FALSE(h.form.OKflag);
  EXPECT_TRUE(h.form.JG);  // the input stays loaded for a second try
  // A later Cancel stores nothing.
  h.form.Button2Click();
  EXPECT_EQ(h.window.closes, 1);
  EXPECT_FALSE(h.form.JG);
  // Button2Click has already run FormClose through close(), so this compares the state after the
  // form has let go of its input.
  EXPECT_EQ(bytes_of(h.exchange()), before);
  EXPECT_FALSE(FileThere(h.dat()));
}

TEST(Form, ScaleThatIsNotAPositiveNumberBecomesOne) {
  struct Case {
    std::u16string text;
    double want;
    const char* why;
  };
  const Case cases[] = {
      {u"0", 1.0, "zero"},
      {u"-2", 1.0, "negative"},
      {u"abc", 1.0, "does not parse, reads 0"},
      {u"", 1.0, "empty"},
      {u"1e999", 1.0, "overflows to infinity, which no marker can have"},
      {u"2.5", 2.5, "a positive scale is kept"},
      {u"1E-5", 1e-5, "tiny but positive"},
      // What a user reads as a number is one: blanks around it go, full-width
      // digits, point and minus read as ASCII.
      {u"2.5 ", 2.5, "a trailing blank"},
      {u"\u3000 2.5\t", 2.5, "ideographic and ASCII blanks around it"},
      {u"２．５", 2.5, "full-width digits and point"},
      {u"２", 2.0, "a full-width digit"},
      {u"－２", 1.0, "a full-width minus: negative, so 1"},
      {u"１Ｅ２", 1.0, "a full-width E is not read as an exponent"},
      {u"1,5", 1.0, "a comma is no decimal point"},
      {u"1.5倍", 1.0, "a unit after the number does not parse"},
      {u"2 .5", 1.0, "a blank inside the number stays"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Harness h;
    // No exchange file is written: the scale is read on OK whether or not there is input.
    h.show();
    h.form.controls.Edit1 = c.text;
    h.form.Button1Click();
    EXPECT_TRUE(h.form.OKflag);
    // Compared exactly, not within a tolerance; the choices stay readable after the form has
    // closed.
    EXPECT_EQ(h.form.choices.tm2, c.want);
  }
}

TEST(Form, OkRunsTheTransformationAndStoresWhereTheWindowIs) {
  Harness h;
  h.write(h.exchange(), kTwoLinesAndAnArc);
  h.show();
  // position() reports these fields, so setting them stands for a drag; the settings must then
  // hold 200 and 120, not the place FormShow chose.
  h.window.left = 200;  // the user moved the dialog
  h.window.top = 120;
  FormControls& c = h.form.controls;
  // Only the fifth kind is off. The input holds just lines and an arc, so this shows in the
  // settings file and not in the points.
  c.CheckBox = {true, true, true, true, false, true, true};
  c.RadioButton1 = false;
  c.RadioButton2 = true;
  c.ComboBox1Index = 4;  // "□"
  c.Edit1 = u"2.5";
  c.ComboBox2Index = 3;  // "線色3"
  h.form.Button1Click();
  EXPECT_EQ(h.window.closes, 1);
  EXPECT_FALSE(h.form.JG);

  EXPECT_EQ(lines_of(h.dat()), (Lines{u"200", u"120", u"1", u"1", u"1", u"1", u"0", u"1", u"1",
                                      u"1", u"4", u"2.5", u"3"}));
  const std::string dat = bytes_of(h.dat());
  // Checked on the raw bytes because lines_of drops the difference: the settings are stored as
  // UTF-8 with a mark.
  EXPECT_EQ(dat.substr(0, 3), "\xEF\xBB\xBF");

  // Markers of kind -(4 + 1) with scale 2.5 at each distinct end point.
  const Lines out = lines_of(h.exchange());
  Lines points;
  std::copy_if(out.begin(), out.end(), std::back_inserter(points),
               [](const std::u16string& l) { return l.starts_with(u"pt "); });
  // (10, 0) is shared by both lines and written once; the arc's end is left to
  // the geometry's rounding.
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(
      Lines(points.begin(), points.begin() + 4),
      (Lines{u"pt 0 0 2.5 0 -5", u"pt 10 0 2.5 0 -5", u"pt 10 5 2.5 0 -5", u"pt 5 0 2.5 0 -5"}));
  EXPECT_TRUE(points[4].ends_with(u" 5 2.5 0 -5"));

  // Every stage text reaches the status line, in order, the file last.
  const Lines want_stages = {u"線分データ参照中です",
                             u"円弧・楕円データ参照中です",
                             u"線形ソリッドデータ参照中です",
                             u"三角形ソリッドデータ参照中です",
                             u"四角形ソリッドデータ参照中です",
                             u"円ソリッドデータ参照中です",
                             u"円周ソリッドデータ参照中です",
                             u"円環ソリッドデータ参照中です",
                             u"ファイル生成中です"};
  const Lines& seen = h.window.statuses;
  ASSERT_GE(seen.size(), want_stages.size());
  // Only the tail is compared, because FormShow has already put its own texts into the same list.
  EXPECT_EQ(Lines(seen.end() - static_cast<std::ptrdiff_t>(want_stages.size()), seen.end()),
            want_stages);
}

TEST(Form, StoredColour300ReadsBackAsMinusOneOnOk) {
  Harness h;
  h.write(h.dat(),
          {u"10", u"20", u"1", u"1", u"1", u"1", u"1", u"1", u"1", u"0", u"0", u"1", u"300"}, true);
  h.show();
  h.form.Button1Click();
  // 300 lies past the 266 items, so the box shows no selection, index -1. OK takes the choice from
  // the box, so the stored 300 is replaced by -1.
  EXPECT_EQ(h.form.choices.col, -1);
  EXPECT_EQ(lines_of(h.dat()).back(), u"-1");
}

TEST(Form, CancelLeavesBothFilesByteIdentical) {
  Harness h;
  h.write(h.exchange(), kTwoLinesAndAnArc);
  h.write(h.dat(), {u"300", u"40"});  // ANSI, short: must not be rewritten
  const std::string exchange = bytes_of(h.exchange());
  const std::string dat = bytes_of(h.dat());
  h.show();
  // Two lines are enough for the position to be used, though the rest of the settings is absent.
  EXPECT_EQ(h.window.left, 300);
  EXPECT_EQ(h.window.top, 40);
  h.window.left = 5;  // moved, then cancelled
  h.form.controls.CheckBox.fill(false);
  h.form.Button2Click();
  EXPECT_FALSE(h.form.OKflag);
  EXPECT_EQ(bytes_of(h.exchange()), exchange);
  EXPECT_EQ(bytes_of(h.dat()), dat);
}

TEST(Form, CloseWithoutOkAfterAFailedOkStoresNothing) {
  // The close box after a refused OK: FormClose alone, OKflag still false.
  Harness h;
  h.write(h.exchange(), kTwoLinesAndAnArc);
  const std::string exchange = bytes_of(h.exchange());
  h.show();
  h.form.controls.CheckBox.fill(false);
  h.form.Button1Click();
  // The refused OK did not close the window, so this is the first FormClose of the run.
  h.form.FormClose();
  h.form.FormClose();  // a second close does nothing either
  EXPECT_EQ(bytes_of(h.exchange()), exchange);
  EXPECT_FALSE(FileThere(h.dat()));
}

TEST(Form, MissingExchangeFileSaysSoAndOkWritesOnlyAttributes) {
  Harness h;
  h.show();
  // Started without the host: the status line says why nothing was read.
  EXPECT_EQ(h.form.controls.LabelM, u"JWC_TEMP.TXT が本体と同じフォルダにありません");
  h.form.Button1Click();
  const Lines out = lines_of(h.exchange());
  EXPECT_FALSE(out.empty());
  // The host's current colour is 1 when nothing says otherwise.
  EXPECT_EQ(out, (Lines{u"lg0", u"ly0", u"lc1", u"pn1", u"lt1"}));
  EXPECT_TRUE(FileThere(h.dat()));
}

TEST(Form, ExeDirKeepsTheTrailingSeparator) {
  struct Case {
    std::u16string path, want;
  };
  // The folder keeps everything up to and including the last separator, so a file name can be
  // appended directly: "/a/b/" from "/a/b/tx58.exe".
  const Case cases[] = {
      {u"/a/b/tx58.exe", u"/a/b/"},
      {u"tx58.exe", u""},  // no folder at all
#ifdef _WIN32
      {u"C:\\Jww\\外部\\tx58.exe", u"C:\\Jww\\外部\\"},
      {u"C:/Jww/tx58.exe", u"C:/Jww/"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.path));
    EXPECT_EQ(exe_dir(c.path), c.want);
  }
}

TEST(DialogLayout, EveryControlLiesInsideItsParentAndTheClientArea) {
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.id);
    const auto r = client_rect(c.id);
    // ASSERT, because the result is dereferenced below and an id without a rectangle must end the
    // test first.
    ASSERT_TRUE(r);
    EXPECT_GE(r->left, 0);
    EXPECT_GE(r->top, 0);
    EXPECT_LE(r->right(), kClientWidth);
    EXPECT_LE(r->bottom(), kClientHeight);
    // A control placed directly on the form is already covered by the client area checks above;
    // others must also fit their parent, both rectangles being in client coordinates.
    if (c.parent != kForm) {
      const auto p = client_rect(c.parent);
      ASSERT_TRUE(p);
      EXPECT_GE(r->left, p->left);
      EXPECT_GE(r->top, p->top);
      EXPECT_LE(r->right(), p->right());
      EXPECT_LE(r->bottom(), p->bottom());
    }
  }
}

TEST(DialogLayout, SiblingsDoNotOverlap) {
  for (const auto& a : kControls) {
    for (const auto& b : kControls) {
      // Takes each pair once and skips a control against itself. Places are relative to the
      // parent, so the raw numbers can only be compared between controls that share one.
      if (a.id >= b.id || a.parent != b.parent) continue;
      SCOPED_TRACE(testing::Message() << a.id << " / " << b.id);
      const PixelRect ra{a.left, a.top, a.width, a.height};
      const PixelRect rb{b.left, b.top, b.width, b.height};
      // Touching edges count as apart: a control whose right() is 100 may stand next to one whose
      // left is 100.
      const bool apart = ra.right() <= rb.left || rb.right() <= ra.left || ra.bottom() <= rb.top ||
                         rb.bottom() <= ra.top;
      EXPECT_TRUE(apart);
    }
  }
}

TEST(DialogLayout, PlacesInTheClientArea) {
  // Nested places add up: the last check box and the buttons at the bottom.
  EXPECT_EQ(client_rect(kCheckBox7)->left, 16);
  EXPECT_EQ(client_rect(kCheckBox7)->top, 144);
  EXPECT_EQ(client_rect(kEdit1)->left, 200);
  EXPECT_EQ(client_rect(kEdit1)->top, 104);
  EXPECT_EQ(client_rect(kButton2)->left, 100);
  EXPECT_EQ(client_rect(kButton2)->top, 192);
}

}  // namespace
}  // namespace tx58
