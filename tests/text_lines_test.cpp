// Line-by-line decoding must give exactly the lines of decoding the whole
// text, whatever the encoding, the bad bytes, and where the file's pieces end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;
using Lines = std::vector<std::u16string>;

Lines whole_lines(std::string_view bytes, TextEncoding& enc) {
  const TextFile f = decode_text(bytes);
  enc = f.encoding;
  Lines out;
  for (std::size_t i = 0; i < f.line_count(); ++i) out.emplace_back(f.line(i));
  return out;
}

Lines streamed_lines(std::string_view bytes, TextEncoding& enc) {
  Lines out;
  enc = for_each_text_line(bytes, [&](std::u16string_view l) { out.emplace_back(l); });
  return out;
}

std::string utf16(std::u16string_view s, bool big_endian) {
  std::string out(big_endian ? "\xFE\xFF" : "\xFF\xFE");
  for (char16_t c : s) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

// Texts whose breaks, NULs and bad sequences sit where a line-wise decoder
// could go wrong.
std::vector<std::string> tricky_texts() {
  using namespace std::string_literals;
  std::vector<std::string> t = {
      "",
      "\r\n",
      "a",
      "a\r",                       // a final CR adds no line
      "a\r\r\nb\n\rc",             // CR, CR LF, LF CR
      "\r\r\n\n",                  // empty lines only
      "a\r\nb\0c\r\nd"s,           // NUL ends the text
      "\0abc"s,                    // NUL first: no line at all
      "ab\r\n\0"s,                 // NUL right after a break: no empty line
      "a\x81\r\nb",                // a lead byte cut off by CR
      "a\x81\nb\x82",              // ... by LF, and by the end
      "\x81\0x"s,                  // ... by NUL
      "x\x83\x41y\x90\x7D",        // trail bytes in the ASCII range
      "\x80\xA0\xFD\xFE\xFF\xA1",  // single bytes outside any pair
      "\xEF\xBB\xBF",
      "\xEF\xBB\xBFz\xE5\x9B\r\n\xE5\x9B\xB3\xC0\n\xF0\x9F\x98\x80\r\xED\xA0\x80",
      "\xEF\xBB\xBF\xE3\x81\0\xE3\x81\x82"s,  // UTF-8 cut by NUL
      "\xEF\xBB",                             // a mark cut short is ANSI
      "\xFF",
      "\xFF\xFE",
      "\xFE\xFF\x00",
      utf16(u"hq\r\nci 1 2 3\r\r\n\n図\xD800z", false),
      utf16(u"hq\r\nci 1 2 3\r\r\n\n図\xDC00z", true),
      utf16(u"a\rb", false) + "\x0A",  // a dangling byte that looks like LF
      utf16(u"a\r\nb\0c"s, false),
      utf16(u"a\0"s, true) + "x",  // the dangling byte after a NUL is cut too
      utf16(u"\u0A0D\u0D0A", false),  // units whose bytes look like breaks
  };
  // Random bytes with many breaks, in every encoding.
  std::uint32_t seed = 5;
  for (const char* mark : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    std::string s = mark;
    for (int k = 0; k < 3000; ++k) {
      seed = seed * 1664525u + 1013904223u;
      const char pick[] = {'\r', '\n', 'a', ' ', '\x81', '\x82', '\xE3', '\x40', '\xA0', '\xFF'};
      const unsigned r = seed >> 24;
      s += r < 200 ? pick[r % 10] : static_cast<char>(seed >> 16);
      if (s.back() == '\0') s.back() = '\x01';
    }
    t.push_back(s);
  }
  return t;
}

TEST(TextLines, SameAsDecodingTheWholeText) {
  for (const auto& bytes : tricky_texts()) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
    TextEncoding want_enc{}, got_enc{};
    const Lines want = whole_lines(bytes, want_enc);
    EXPECT_EQ(streamed_lines(bytes, got_enc), want);
    EXPECT_EQ(got_enc, want_enc);
  }
}

TEST(TextLines, FilePiecesEndAnywhere) {
  // Pieces of 1 to 7 bytes end inside marks, pairs, CR LF and UTF-16 units.
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  for (const auto& bytes : tricky_texts()) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
    ASSERT_TRUE(replace_file(path, bytes));
    TextEncoding want_enc{};
    const Lines want = whole_lines(bytes, want_enc);
    for (std::size_t chunk : {1, 2, 3, 4, 7, 1 << 20}) {
      SCOPED_TRACE(chunk);
      Lines got;
      TextEncoding enc{};
      ASSERT_TRUE(
          for_each_file_line(path, enc, [&](std::u16string_view l) { got.emplace_back(l); }, chunk));
      EXPECT_EQ(got, want);
      EXPECT_EQ(enc, want_enc);
      // Lines of ASCII bytes given undecoded: the same lines in the same order.
      got.clear();
      bool only_ascii = true;
      ASSERT_TRUE(for_each_file_line(
          path, enc, [&](std::u16string_view l) { got.emplace_back(l); },
          [&](std::string_view l) {
            for (const char c : l) only_ascii = only_ascii && static_cast<unsigned char>(c) < 0x80;
            got.emplace_back(l.begin(), l.end());
          },
          chunk));
      EXPECT_EQ(got, want);
      EXPECT_TRUE(only_ascii);
    }
  }
}

// Lines of the file at path as for_each_file_line gives them in pieces of
// chunk bytes; with_ascii also takes ASCII lines undecoded.
Lines file_lines(const std::u16string& path, std::size_t chunk, bool with_ascii,
                 TextEncoding& enc) {
  Lines got;
  const LineSink sink = [&](std::u16string_view l) { got.emplace_back(l); };
  const AsciiLineSink ascii = [&](std::string_view l) { got.emplace_back(l.begin(), l.end()); };
  const bool read = with_ascii ? for_each_file_line(path, enc, sink, ascii, chunk)
                               : for_each_file_line(path, enc, sink, chunk);
  EXPECT_TRUE(read);
  return got;
}

TEST(TextLines, LinesLongerThanPieces) {
  // Few breaks: most lines go on across several pieces, which end anywhere in
  // them, also inside pairs, UTF-8 sequences and CR LF.
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  std::uint32_t seed = 11;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 22;
  };
  std::vector<std::string> texts;
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    std::string bytes = mark;
    for (int k = 0; k < 20000; ++k) {
      const char pick[] = {'a', ' ', '\x81', '\x82', '\xE3', '\x40', '\xA0', '\xE5', '\x9B', '\xB3'};
      const unsigned r = next();
      bytes += r < 4 ? '\r' : r < 8 ? '\n' : pick[r % 10];
    }
    texts.push_back(bytes);
  }
  for (bool big_endian : {false, true}) {
    std::u16string text;
    for (int k = 0; k < 10000; ++k) {
      const char16_t pick[] = {u'a', u' ', u'図', 0xD800, 0xDC00, 0x0A0D, 0x0D00};
      const unsigned r = next();
      text += r < 4 ? u'\r' : r < 8 ? u'\n' : pick[r % 7];
    }
    texts.push_back(utf16(text, big_endian));
  }
  for (const auto& bytes : texts) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 8)));
    ASSERT_TRUE(replace_file(path, bytes));
    TextEncoding want_enc{};
    const Lines want = whole_lines(bytes, want_enc);
    for (std::size_t chunk : {5, 64, 999, 4096}) {
      for (bool with_ascii : {false, true}) {
        SCOPED_TRACE(testing::Message() << chunk << (with_ascii ? " ascii" : ""));
        TextEncoding enc{};
        EXPECT_EQ(file_lines(path, chunk, with_ascii, enc), want);
        EXPECT_EQ(enc, want_enc);
      }
    }
  }
}

TEST(TextLines, LongLineIsSearchedOnce) {
  // A line across many pieces was searched for its break again with every
  // piece: the time grew with the square of the line's length.
  constexpr std::size_t kLine = 2u << 20, kPiece = 64u << 10;
  const auto line = [](std::string head, std::string_view s, std::size_t times,
                       std::string_view tail) {
    for (std::size_t k = 0; k < times; ++k) head += s;
    return head += tail;
  };
  struct Case { const char* name; std::string bytes; };
  const Case cases[] = {
      {"ASCII", line("", "x", kLine, "\r\nend\r\n")},
      // The odd byte first puts a piece's end inside every other pair.
      {"CP932", line("a", "\x90\x7D", kLine / 2, "\r\nend")},
      {"UTF-8", line("\xEF\xBB\xBF", "\xE5\x9B\xB3", kLine / 3, "\nend\r\n")},
      {"UTF-16LE", utf16(std::u16string(kLine / 2, u'図') + u"\r\nend", false)},
      {"UTF-16BE", utf16(std::u16string(kLine / 2, u'図') + u"\rend\r", true)},
  };
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(replace_file(path, c.bytes));
    TextEncoding want_enc{};
    const Lines want = whole_lines(c.bytes, want_enc);
    for (bool with_ascii : {false, true}) {
      SCOPED_TRACE(with_ascii ? "ascii" : "decoded");
      const std::size_t before = detail::bytes_searched_for_breaks();
      TextEncoding enc{};
      const Lines got = file_lines(path, kPiece, with_ascii, enc);
      const std::size_t searched = detail::bytes_searched_for_breaks() - before;
      EXPECT_TRUE(got == want) << got.size() << " lines, want " << want.size();
      EXPECT_EQ(enc, want_enc);
      EXPECT_LT(searched, 2 * c.bytes.size());
    }
  }
}

TEST(TextLines, MissingOrFolder) {
  ScratchDir dir;
  int lines = 0;
  const LineSink count = [&](std::u16string_view) { ++lines; };
  TextEncoding enc{};
  EXPECT_FALSE(for_each_file_line(dir.file(u"missing.txt"), enc, count));
  EXPECT_FALSE(for_each_file_line(dir.path().u16string(), enc, count));
  EXPECT_FALSE(for_each_file_line(u"", enc, count));
  EXPECT_EQ(lines, 0);
}

TEST(TextLines, AnsiAppendsToWhatIsThere) {
  std::u16string out = u"x";
  ansi_to_utf16("a\x90\x7D\x81", out);
  EXPECT_EQ(out, u"xa図\uFFFD");
  EXPECT_EQ(ansi_to_utf16("\x83\x41\x41"), u"アA");  // a trail byte in the ASCII range
}

}  // namespace
}  // namespace tx58
