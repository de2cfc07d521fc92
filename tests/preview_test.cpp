// The picture of a run: what each group holds, that its points are the
// answer's, where the view lies, and that text and numbers stay well formed.
#include "app/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "endpoints/extract.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;

// The contents of the top-level groups by class ("line", "line off" ...);
// a class that comes twice gets both contents.
std::map<std::string, std::string> groups(const std::string& svg) {
  // Only outermost groups get an entry: a nested group's markup stays inside its parent's
  // contents, because the search resumes after the parent's closing tag.
  std::map<std::string, std::string> out;
  std::size_t pos = 0;
  while ((pos = svg.find("<g class=\"", pos)) != std::string::npos) {
    // The search string <g class=" is 10 characters long, so this is where the class name begins;
    // it runs to the next quote.
    const std::size_t name_at = pos + 10;
    const std::size_t name_end = svg.find('"', name_at);
    std::size_t at = svg.find('>', name_end) + 1;
    int depth = 1;
    std::size_t end = at;
    while (depth > 0) {
      // With no further opening tag, open is npos, the largest value, so the comparison below
      // takes the closing branch. The opening search matches the bare prefix, so a tag with any
      // attributes raises the depth.
      const std::size_t open = svg.find("<g", end), close = svg.find("</g>", end);
      // An unclosed group ends the scan, and the groups completed before it are still returned.
      if (close == std::string::npos) return out;
      if (open < close) {
        ++depth;
        end = open + 2;
      } else {
        --depth;
        end = close + 4;
      }
    }
    // Here end stands just past the closing tag, whose 4 characters are taken off again to leave
    // the contents alone.
    out[svg.substr(name_at, name_end - name_at)] += svg.substr(at, end - 4 - at);
    pos = end;
  }
  return out;
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Entities in a group: subpaths for strokes, points and solids, else texts.
std::size_t entities(const std::map<std::string, std::string>& g, const std::string& cls) {
  const auto it = g.find(cls);
  // The map is const and cannot be indexed with []; an absent class counts as 0, the same as a
  // group that is present but empty.
  if (it == g.end()) return 0;
  // Each subpath starts with one M, so counting that letter counts entities even when many share
  // one path element. This holds only while nothing else in the group, such as an attribute,
  // contains a capital M.
  return cls.starts_with("text") ? count_of(it->second, "<text") : count_of(it->second, "M");
}

struct Point {
  double x, y;
};

// The points of the "end" group, y turned back down to the drawing's.
std::vector<Point> drawn_points(const std::string& svg) {
  std::vector<Point> out;
  // Without an "end" group, [] yields an empty string and the result is an empty list.
  const std::string g = groups(svg)["end"];
  for (std::size_t p = g.find('M'); p != std::string::npos; p = g.find('M', p + 1)) {
    char* end = nullptr;
    const double x = std::strtod(g.c_str() + p + 1, &end);
    // The first strtod leaves end just after x; this one skips white space before y, so the two
    // numbers must not be parted by a comma.
    const double y = std::strtod(end, nullptr);
    out.push_back({x, -y});
  }
  return out;
}

// The points of an answer: its "pt" lines.
std::vector<Point> answer_points(const std::u16string& path) {
  TextFile f;
  // An EXPECT is used since a gtest ASSERT returns without a value and so cannot stand in a
  // function that returns one. A failed read is reported, and the caller goes on with whatever f
  // holds.
  EXPECT_TRUE(read_text_file(path, f));
  std::vector<Point> out;
  for (std::size_t i = 0; i < f.line_count(); ++i) {
    const std::string line = to_utf8(f.line(i));
    if (!line.starts_with("pt ")) continue;
    char* end = nullptr;
    // The offset 3 steps over "pt "; numbers after the second, such as a marker's size, are not
    // read.
    const double x = std::strtod(line.c_str() + 3, &end);
    out.push_back({x, std::strtod(end, nullptr)});
  }
  return out;
}

std::string picture_of(const std::vector<std::u16string>& lines, const GaibuChoices& c = {}) {
  std::u16string text;
  // Every line gets its own CR LF, the last one included, so the text has the form of a file's
  // contents.
  for (const auto& l : lines) text += l + u"\r\n";
  TJGdata jg;
  jg.read_temp_text(text);
  return preview_svg(jg, c);
}

std::string view_box(const std::string& svg) {
  const std::size_t at = svg.find("viewBox=\"") + 9;
  return svg.substr(at, svg.find('"', at) - at);
}

// The arguments set ch1 to ch7 in order, true meaning that the kind is treated; the other choices
// keep their defaults.
GaibuChoices only(bool c1, bool c2, bool c3, bool c4, bool c5, bool c6, bool c7) {
  GaibuChoices c;
  c.ch1 = c1, c.ch2 = c2, c.ch3 = c3, c.ch4 = c4, c.ch5 = c5, c.ch6 = c6, c.ch7 = c7;
  return c;
}

TEST(Preview, EachEntityInTheGroupOfItsKind) {
  const GaibuChoices all;
  struct Case {
    std::vector<std::u16string> input;
    GaibuChoices c;
    std::map<std::string, std::size_t> want;  // groups not named hold nothing
    const char* why;
  };
  // The "end" counts are of distinct points. Two lines meeting at (10, 0) have four ends but give
  // 3; the three corner solids share their corners and give 4. The half ring has four corners, and
  // the ring sector without an inner radius has three, as its two inner corners fall together at
  // the centre, hence 4 + 3.
  const Case cases[] = {
      {{u"0 0 10 0", u"10 0 10 10"}, all, {{"line", 2}, {"end", 3}}, "a shared end drawn once"},
      {{u"z3", u"0 0 10 0", u"0 5 10 5"}, all, {{"line off", 1}, {"line", 1}, {"end", 2}},
       "z3 marks one entity faint"},
      {{u"z1", u"0 0 10 0", u"z4", u"0 5 10 5"}, all, {{"line", 2}, {"end", 4}},
       "other attribute bits are treated"},
      {{u"ci 0 0 5 350 10 1 0"}, all, {{"arc", 1}, {"end", 2}}, "an arc across 0 degrees"},
      {{u"ci 0 0 5 0 360 1 0", u"ci 0 0 6 30 30 0.5 10"}, all, {{"arc off", 2}},
       "full turns and zero sweeps are faint"},
      {{u"ci 0 0 5"}, all, {{"circle off", 1}}, "a circle has no end point"},
      {{u"0 0 10 0", u"ci 0 0 5 0 90 1 0"}, only(true, false, true, true, true, true, true),
       {{"line", 1}, {"arc off", 1}, {"end", 2}}, "a kind not chosen is faint"},
      {{u"sl 0 0 10 0", u"sl 0 0 10 0 10 10", u"sl 0 0 10 0 10 10 0 10"}, all,
       {{"sld2", 1}, {"sld3", 1}, {"sld4", 1}, {"end", 4}}, "solids of every corner count"},
      {{u"sl 0 0 10 0 10 10", u"sl 0 0 10 0 10 10 0 10"}, only(true, true, true, false, true, true, true),
       {{"sld3 off", 1}, {"sld4 off", 1}}, "polygon solids not chosen"},
      {{u"sc 0 0 5 1 0 0 1 0", u"sc 20 0 5 1 0 0 1 100", u"se 40 0 5 1 0 0 1 100"}, all,
       {{"sldc", 1}, {"sldc off", 1}, {"slde off", 1}, {"end", 3}}, "shape code 100 is faint"},
      {{u"so 0 0 5 1 0 0 6.283185307179586 2", u"so 20 0 5 1 0 0 -3.141592653589793 2",
        u"sg 40 0 5 0.5 0 0 1 0"},
       all, {{"sldo off", 1}, {"sldo", 1}, {"sldg", 1}, {"end", 4 + 3}},
       "a full ring is faint; a ring of no inner radius closes at its centre"},
      {{u"ch 0 0 1 0 \"部屋", u"pt 5 5", u"pt 6 6 1 0 -3"}, all, {{"text", 1}, {"pnt", 2}},
       "texts and the input's points are drawn as they are"},
      {{u"msg", u"0 -5 10 -5", u"cs 5 -5 1 0 \"10"}, all, {{"dim off", 1}},
       "a dimension's line, faint"},
      {{u"1e999 0 10 0", u"ci 0 0 1e999 0 90 1 0", u"ci 0 0 1e200 0 90 1e200 0", u"0 0 1 1"}, all,
       {{"line", 1}, {"end", 2 + 1}},
       "entities with numbers out of range are left out, the finite points they give are not, "
       "but for (1e200, 0), beyond what a browser draws"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string svg = picture_of(c.input, c.c);
    const auto g = groups(svg);
    // The comparison runs both ways: this loop catches entities in a group the case does not name,
    // the one after it catches a named group that is missing from the picture.
    for (const auto& [cls, body] : g) {
      const auto it = c.want.find(cls);
      EXPECT_EQ(entities(g, cls), it == c.want.end() ? 0 : it->second) << cls << "\n" << svg;
    }
    for (const auto& [cls, n] : c.want) EXPECT_EQ(entities(g, cls), n) << cls << "\n" << svg;
  }
}

TEST(Preview, DrawnPointsAreTheAnswers) {
  GaibuChoices markers;
  markers.stp = 1, markers.tm1 = 4;
  struct Case {
    const char* fixture;
    GaibuChoices c;
  };
  const Case cases[] = {
      {"preview/plan.txt", {}},
      {"preview/plan.txt", only(false, true, false, true, false, false, true)},
      {"preview/arcs.txt", {}},
      {"preview/arcs.txt", markers},
      {"extract/one_of_every_kind.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(from_utf8(std::string(TX58_FIXTURES) + "/" + c.fixture)));
    jg.S_Init();
    // The picture and the answer come from the same loaded data and the same choices, so any
    // difference between the points lies in how the two are produced.
    const std::string svg = preview_svg(jg, c.c);
    ScratchDir dir;
    const auto answer = dir.file(u"answer.txt");
    ASSERT_TRUE(RunGaibuProc(jg, c.c, answer, {}).saved);
    const auto want = answer_points(answer);
    const auto got = drawn_points(svg);
    // Two empty lists would agree with each other, so a fixture that yields no points must fail
    // here.
    ASSERT_GT(want.size(), 0u);
    // The loop below indexes both lists by want's size, so a mismatch has to stop the test. Points
    // are compared pairwise, which makes their order part of the check.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      // Both printed with 15 digits, one of them negated.
      EXPECT_NEAR(got[i].x, want[i].x, 1e-13 * (1 + std::fabs(want[i].x)));
      // The tolerance grows with the value: about 1e-13 near zero and about 1e-10 at 1000.
      EXPECT_NEAR(got[i].y, want[i].y, 1e-13 * (1 + std::fabs(want[i].y)));
    }
  }
}

TEST(Preview, ViewFitsTheDrawingWithAMargin) {
  const double r2 = std::sqrt(0.5) * 10;  // 45 degrees on a circle of radius 10
  struct Case {
    std::vector<std::u16string> input;
    double x0, y0, x1, y1;  // the drawing's extent, y up; the view adds 4 % of the longer side
    const char* why;
  };
  // In the tilted ellipse, radius 10 with flatness 0.5 turned by 90 degrees puts the long half
  // axis upright, giving 5 to either side and 10 up and down.
  const Case cases[] = {
      {{u"0 0 100 50"}, 0, 0, 100, 50, "a line"},
      {{u"ci 0 0 10 0 90 1 0"}, 0, 0, 10, 10, "a quarter arc, not its circle"},
      {{u"ci 0 0 10 0 360 0.5 90"}, -5, -10, 5, 10, "a tilted ellipse's extremes"},
      {{u"ci 0 0 10 45 135 1 0"}, -r2, r2, r2, 10, "an arc over its top: the top counts"},
      {{u"ci 0 0 10 0 90 0.5 -90"}, 0, -10, 5, 0, "an arc tilted clockwise"},
      {{u"0 0 100 50", u"ci 1e999 0 5 0 90 1 0"}, 0, 0, 100, 50, "an infinite entity adds nothing"},
      {{u"ch 0 0 1 0 \"ab"}, 0, 0, 6, 3, "a text of size 1 (3 by 3): two characters"},
      {{u"ch 0 0 0 1 \"ab"}, -3, 0, 0, 6, "a text upwards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string svg = picture_of(c.input);
    // For the 100 by 50 line the margin is 4 on every side, so the expected view is -4 -54 108 58.
    const double m = 0.04 * std::max(c.x1 - c.x0, c.y1 - c.y0);
    double got[4] = {};
    const std::string vb = view_box(svg);
    std::sscanf(vb.c_str(), "%lf %lf %lf %lf", &got[0], &got[1], &got[2], &got[3]);
    // A view box starts at its top left corner and SVG's y runs downwards, so the top edge is the
    // negated largest y, margin included.
    const double want[4] = {c.x0 - m, -(c.y1 + m), c.x1 - c.x0 + 2 * m, c.y1 - c.y0 + 2 * m};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i << ": " << vb;
    // The paper is the view.
    const std::string rect = svg.substr(svg.find("<rect"), svg.find("/>", svg.find("<rect")));
    std::string box;
    // The four attributes are joined in view box order with single spaces, so the check below
    // compares the printed text and not just the values.
    for (const char* attr : {"x=\"", "y=\"", "width=\"", "height=\""}) {
      const std::size_t at = rect.find(attr) + std::string(attr).size();
      if (!box.empty()) box += ' ';
      box.append(rect, at, rect.find('"', at) - at);
    }
    EXPECT_EQ(box, vb);
  }
  EXPECT_EQ(view_box(picture_of({})), "0 -100 100 100") << "no entity: a plain sheet";
  // The point has no extent to take 4 % of; x runs from 2 to 4 and y from 3 to 5, which turned
  // over starts at -5.
  EXPECT_EQ(view_box(picture_of({u"pt 3 4"})), "2 -5 2 2") << "one point: a unit around it";
}

// A browser holds coordinates in single precision: one shape beyond about
// 3.4e38 blanks its whole picture. Such shapes are left out of the view and
// of the drawing, and a note says how many.
TEST(Preview, FarShapesAreLeftOutWithANote) {
  struct Case {
    std::vector<std::u16string> far;
    std::size_t left_out;
    const char* why;
  };
  // The limit is 1e37, inclusive, and lies well below what single precision holds: the last case's
  // coordinates, 2e37 to 1e38, would all fit a float and are still left out.
  const Case cases[] = {
      {{}, 0, "nothing far: no note"},
      {{u"0 0 1e37 0"}, 0, "at the limit: drawn"},
      {{u"0 0 4e38 0"}, 1, "a line beyond"},
      {{u"0 0 1e38 0", u"pt 5e37 1", u"ci 0 0 3e37 0 90 1 0", u"ch -2e37 0 1 0 \"t"}, 4,
       "a line, a point, an arc and a text"},
  };
  // The same line without any far shape gives the view that the pictures below must keep.
  const std::string near = picture_of({u"0 0 100 50"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<std::u16string> input = {u"0 0 100 50"};
    input.insert(input.end(), c.far.begin(), c.far.end());
    const std::string svg = picture_of(input);
    if (c.left_out == 0) {
      EXPECT_EQ(svg.find("left out"), std::string::npos);
      continue;
    }
    EXPECT_EQ(view_box(svg), view_box(near));
    const std::string note = std::to_string(c.left_out) + (c.left_out == 1 ? " entity" : " entities") +
                             " left out: coordinates beyond what a browser can draw</text>";
    EXPECT_NE(svg.find(note), std::string::npos) << svg;
    // Every number drawn is one a browser holds.
    for (std::size_t i = 0; i < svg.size(); ++i) {
      // Parsing starts at a digit, so a minus sign is passed over and only the magnitude is
      // tested. All digits in the SVG count, those in attributes and in the note as well.
      if (!std::isdigit(static_cast<unsigned char>(svg[i]))) continue;
      char* end = nullptr;
      const double v = std::strtod(svg.c_str() + i, &end);
      EXPECT_LE(std::fabs(v), 1e37) << svg.substr(i, 20);
      i = static_cast<std::size_t>(end - svg.c_str());
    }
    // The near line's ends have x of 0 and 100, so a larger value would be an end point of a shape
    // that was left out.
    for (const auto& p : drawn_points(svg)) EXPECT_LE(std::fabs(p.x), 100) << p.x;
  }
}

TEST(Preview, TextIsEscapedForXml) {
  struct Case {
    std::u16string in;
    std::string want;
    const char* why;
  };
  // The bytes EF BF BD are U+FFFD, the replacement character, in UTF-8. Each unit that cannot be
  // carried becomes one of them, so the two non-characters give two.
  const Case cases[] = {
      {u"a<b>c", "a&lt;b&gt;c", "markup"},
      {u"A&B", "A&amp;B", "ampersand"},
      {u"\"6\"", "&quot;6&quot;", "quotes"},
      {u"x\x01y\x1b", "x\xEF\xBF\xBDy\xEF\xBF\xBD", "control characters XML cannot carry"},
      {u"\u0085", "\xEF\xBF\xBD", "a C1 control"},
      {u"a\tb", "a\tb", "a tab is allowed"},
      {u"\xD800x", "\xEF\xBF\xBDx", "a lone high surrogate"},
      {u"x\xDC00", "x\xEF\xBF\xBD", "a lone low surrogate"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80", "a pair is one character"},
      {u"\xFFFE\xFFFF", "\xEF\xBF\xBD\xEF\xBF\xBD", "non-characters"},
      {u"居室", "居室", "Japanese as UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string out;
    // The function appends, so each case starts from an empty string.
    append_xml_text(out, c.in);
    EXPECT_EQ(out, c.want);
  }
  // Through a whole picture, as the reader hands the text over.
  const std::string svg = picture_of({u"ch 0 0 1 0 \"<a href=\"x\">&amp;</a>"});
  // The text already contains an escaped ampersand; it is plain text to the drawing and must be
  // escaped again, or a viewer would show a bare ampersand instead of what was entered.
  EXPECT_NE(svg.find(">&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;</text>"), std::string::npos)
      << svg;
}

TEST(Preview, NumbersAreFiniteAndFewPerEntity) {
  // Nothing but finite numbers, whatever the input holds.
  const std::string odd = picture_of({u"-1e308 -1e308 1e308 1e308", u"1e999 0 0 0",
                                      u"ci 1e308 0 1e308 0 90 1e10 1e300", u"ch 0 0 1e999 0 \"t",
                                      u"sc 0 0 1e308 1 0 0 nan 0", u"so 0 0 5 1 0 0 1e999 2"});
  // The whole SVG is searched, so these letters must not turn up in its fixed wording or attribute
  // names either.
  for (const char* bad : {"inf", "INF", "nan", "NAN"}) {
    EXPECT_EQ(odd.find(bad), std::string::npos) << bad << "\n" << odd;
  }
  // Size grows with the input, and no element carries a style of its own.
  std::vector<std::u16string> lines;
  std::size_t input = 0;
  // At a thousand entities to a path, 5000 lines give the 5 paths expected at the end.
  for (int i = 0; i < 5000; ++i) {
    lines.push_back(FloatToText(i * 1.0000000000001) + u" 0.333333333333333 " +
                    FloatToText(i + 0.123456789012345) + u" 1234.56789012345");
    // The 2 stands for the CR LF that picture_of adds; the lines are plain ASCII, so characters
    // equal bytes.
    input += lines.back().size() + 2;
  }
  const std::string big = picture_of(lines);
  EXPECT_EQ(big.find("style="), std::string::npos);
  // Each line once with seven digits, its two points with all fifteen.
  EXPECT_LT(big.size(), 3 * input);
  // Strokes share paths: a thousand entities to a path.
  EXPECT_EQ(count_of(groups(big)["line"], "<path"), 5u);
}

TEST(Preview, PiecesMakeTheWholePicture) {
  TJGdata jg;
  ASSERT_TRUE(jg.OpenTempFile(from_utf8(std::string(TX58_FIXTURES) + "/preview/plan.txt")));
  const std::string whole = preview_svg(jg, {});
  // A chunk of 1 forces the most breaks, including ones inside tags and numbers, while a large
  // chunk may take in the whole picture at once.
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{4096}}) {
    SCOPED_TRACE(chunk);
    const ByteSource next = preview_source(jg, {}, chunk);
    std::string all, piece;
    int pieces = 0;
    for (bool more = true; more; ++pieces) {
      piece.clear();
      // The call that returns false may still deliver bytes, so the piece is added before the loop
      // tests more.
      more = next(piece);
      all += piece;
    }
    EXPECT_EQ(all, whole);
    // Only a picture longer than the chunk has to come in several pieces.
    if (chunk < whole.size()) {
      EXPECT_GT(pieces, 1);
    }
  }
  // An XML declaration is valid only at the very start of a document, so not even white space may
  // precede it.
  EXPECT_TRUE(whole.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_TRUE(whole.ends_with("</svg>\n"));
}

}  // namespace
}  // namespace tx58
