// This header alone, as tools built before the file layer was split include
// it: it must still bring the code page and file functions along.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "scratch.h"
#include "text/strings.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;

std::vector<std::u16string> lines_of(const TextFile& f) {
  std::vector<std::u16string> out;
  for (std::size_t i = 0; i < f.line_count(); ++i) out.emplace_back(f.line(i));
  return out;
}

using Lines = std::vector<std::u16string>;

TEST(TextFile, Decoding) {
  struct Case { std::string bytes; TextEncoding enc; Lines want; };
  const Case cases[] = {
      // No mark: the ANSI code page, CP932 with full-width text.
      {"hq\r\n\x90\x7D\x96\xCA\x81\x40\xB1", TextEncoding::Ansi, {u"hq", u"図面　ｱ"}},
      {"\xEF\xBB\xBF" "hq\r\n\xE5\x9B\xB3\xE9\x9D\xA2", TextEncoding::Utf8, {u"hq", u"図面"}},
      {std::string("\xFF\xFEh\0q\0\r\0\n\0\xF3\x56", 12), TextEncoding::Utf16LE, {u"hq", u"図"}},
      {std::string("\xFE\xFF\0h\0q\0\n\x56\xF3", 10), TextEncoding::Utf16BE, {u"hq", u"図"}},
      // Two bytes that only look like a UTF-16 mark's start stay ANSI.
      {"\xFF", TextEncoding::Ansi, {u"\uFFFD"}},
      // A mark alone is an empty file.
      {"\xEF\xBB\xBF", TextEncoding::Utf8, {}},
      {"", TextEncoding::Ansi, {}},
      // A lead byte with a bad trail byte, and one cut off at the end.
      {"a\x81\x20z\r\n\x82", TextEncoding::Ansi, {u"a\uFFFD z", u"\uFFFD"}},
      // Invalid UTF-8 after the mark.
      {"\xEF\xBB\xBF\xC0x\xE5\x9B", TextEncoding::Utf8, {u"\uFFFDx\uFFFD"}},
      // UTF-16 with an odd byte left over, and a lone surrogate kept as is.
      {std::string("\xFF\xFE\x00\xD8z", 5), TextEncoding::Utf16LE, {u"\xD800\uFFFD"}},
      // A NUL ends the text.
      {std::string("a\r\nb\0c\r\nd", 9), TextEncoding::Ansi, {u"a", u"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const TextFile f = decode_text(c.bytes);
    EXPECT_EQ(f.encoding, c.enc);
    EXPECT_EQ(lines_of(f), c.want);
  }
}

TEST(TextFile, LineBreaks) {
  struct Case { std::u16string text; Lines want; };
  const Case cases[] = {
      {u"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {u"a\r\n", {u"a"}},              // a final break adds no line
      {u"a\r\n\r\n", {u"a", u""}},
      {u"\r\n", {u""}},
      {u"\r\r", {u"", u""}},           // lone CRs
      {u"a\n\rb", {u"a", u"", u"b"}},  // LF CR is two breaks
      {u"a\r", {u"a"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_utf8(c.text));
    TextFile f;
    f.text = c.text;
    f.spans = split_lines(f.text);
    EXPECT_EQ(lines_of(f), c.want);
  }
}

TEST(TextFile, EncodingLines) {
  const Lines lines = {u"図面ｱ", u"é𠀋x", u""};
  // A character the code page lacks becomes one '?', never a best-fit guess.
  EXPECT_EQ(encode_lines(lines, false), "\x90\x7D\x96\xCA\xB1\r\n??x\r\n\r\n");
  EXPECT_EQ(encode_lines(lines, true),
            "\xEF\xBB\xBF\xE5\x9B\xB3\xE9\x9D\xA2\xEF\xBD\xB1\r\n\xC3\xA9\xF0\xA0\x80\x8Bx\r\n\r\n");
  EXPECT_EQ(encode_lines({}, false), "");
  EXPECT_EQ(encode_lines({}, true), "\xEF\xBB\xBF");
}

TEST(TextFile, RoundTripInAFolderWithAJapaneseName) {
  ScratchDir dir(u"図面フォルダ");
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  const Lines lines = {u"hq", u"cn\"$<ＭＳ ゴシック>", u"ch 0 0 1 0 \"壁ｱ～", u""};
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8);
    ASSERT_TRUE(write_text_file(path, lines, utf8));
    TextFile f;
    ASSERT_TRUE(read_text_file(path, f));
    EXPECT_EQ(f.encoding, utf8 ? TextEncoding::Utf8 : TextEncoding::Ansi);
    EXPECT_EQ(lines_of(f), lines);
    EXPECT_TRUE(FileThere(path));
  }
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});  // no temporary left
}

TEST(TextFile, ReplaceOverwritesWholeFile) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"a.txt");
  ASSERT_TRUE(replace_file(path, std::string(100000, 'x')));
  ASSERT_TRUE(replace_file(path, "short"));
  std::string got;
  ASSERT_TRUE(read_file_bytes(path, got));
  EXPECT_EQ(got, "short");
  EXPECT_EQ(dir.entries(), Lines{u"a.txt"});
}

TEST(TextFile, ReplaceFailures) {
  ScratchDir dir;
  // Target is a folder: refused, the folder untouched, nothing left behind.
  std::filesystem::create_directory(dir.path() / "sub");
  EXPECT_FALSE(replace_file(dir.file(u"sub"), "x"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "sub"));
  // Missing folder.
  EXPECT_FALSE(replace_file(dir.file(u"nowhere/a.txt"), "x"));
  EXPECT_FALSE(replace_file(u"", "x"));
  EXPECT_EQ(dir.entries(), Lines{u"sub"});
}

#ifndef _WIN32
// The rename would put a plain file where a link or a device was.
TEST(TextFile, ReplaceWritesThroughLinksAndLeavesDevices) {
  namespace fs = std::filesystem;
  ScratchDir dir;
  ASSERT_TRUE(replace_file(dir.file(u"real.txt"), "old"));
  fs::create_symlink(dir.path() / "real.txt", dir.path() / "link.txt");
  ASSERT_TRUE(replace_file(dir.file(u"link.txt"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.txt"));
  std::string got;
  ASSERT_TRUE(read_file_bytes(dir.file(u"real.txt"), got));
  EXPECT_EQ(got, "new");
  EXPECT_EQ(dir.entries(), (Lines{u"link.txt", u"real.txt"}));

  // Not a file (a pipe here; "-o /dev/stdout" is the same case): refused, left as it is.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(replace_file(dir.file(u"pipe"), "x"));
  EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe"));
  EXPECT_EQ(dir.entries(), (Lines{u"link.txt", u"pipe", u"real.txt"}));
}
#endif

TEST(TextFile, ReadFailures) {
  ScratchDir dir;
  TextFile f;
  EXPECT_FALSE(read_text_file(dir.file(u"missing.txt"), f));
  EXPECT_FALSE(read_text_file(dir.path().u16string(), f));  // a folder
  EXPECT_FALSE(read_text_file(u"", f));
}

TEST(Files, ThereAndRemove) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"設定.dat");
  EXPECT_FALSE(FileThere(u""));
  EXPECT_FALSE(FileThere(dir.path().u16string()));  // a folder is no file
  EXPECT_FALSE(FileThere(path));
  EXPECT_FALSE(FileRemove(u""));
  EXPECT_FALSE(FileRemove(path));  // nothing to delete
  ASSERT_TRUE(replace_file(path, "1"));
  EXPECT_TRUE(FileThere(path));
  EXPECT_TRUE(FileRemove(path));
  EXPECT_FALSE(FileThere(path));
  EXPECT_FALSE(FileRemove(dir.path().u16string()));  // folders are not removed
  EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
}

}  // namespace
}  // namespace tx58
