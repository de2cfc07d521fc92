#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif

#include "exchange/jgdata.h"
#include "reader_support.h"
#include "platform/file.h"
#include "platform/text_file.h"
#include "scratch.h"
#include "text/number.h"

namespace tx58 {
namespace {

using testing_support::ScratchDir;
using testing_support::Lines;
namespace fs = std::filesystem;

using testing_support::lines_of;

std::string bytes_of(const std::u16string& path) {
  std::string out;
  EXPECT_TRUE(read_file_bytes(path, out));
  return out;
}

TEST(CommandBuffer, GrowsInBlocksOfAThousandKeepingEveryLine) {
  TJGdata g;
  for (int i = 1; i <= 1000; ++i) g.SendMem(u"pt " + IntToText(i));
  EXPECT_EQ(g.t_MemN, 1000);
  EXPECT_EQ(g.t_Mem.size(), 1000u);
  g.SendMem(u"#");
  EXPECT_EQ(g.t_MemN, 1001);
  EXPECT_EQ(g.t_Mem.size(), 2000u);
  EXPECT_EQ(g.t_Mem[0], u"pt 1");
  EXPECT_EQ(g.t_Mem[999], u"pt 1000");
  EXPECT_EQ(g.t_Mem[1000], u"#");
}

// Lines are kept packed or as UTF-8 in shared blocks, a long one in a block of
// its own; every kind must come back unchanged, in memory and in the file,
// also across many blocks.
TEST(CommandBuffer, KeepsEveryKindOfLineAcrossBlocks) {
  Lines want = {
      u"pt 1 2",                      // packed, even length
      u"pt 1 23",                     // packed, odd length
      u"pt -1.5E-7 0.25",             // every packed character class
      u"ci 1 2 3",                    // ASCII outside the packed set
      u"",                            // empty
      u"ch 0 0 1 0 \"平面図 ｱ",       // CP932 text
      u"h# \U00020B9F \xD800",        // a surrogate pair and a lone surrogate
      std::u16string(300000, u'7'),   // long: a block of its own
      std::u16string(3000000, u'x'),  // longer than a shared block
  };
  // Enough point lines to fill several shared blocks.
  for (int i = 0; i < 400000; ++i)
    want.push_back(u"pt " + IntToText(i % 1000 * 7919) + u".125 -" + IntToText(i) + u".5");
  want.push_back(u"ci 9 9 9");
  TJGdata g;
  for (const auto& l : want) g.SendMem(l);
  ASSERT_EQ(g.t_MemN, static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (g.t_Mem[i] == want[i]) continue;
    ADD_FAILURE() << "line " << i << " differs";
    break;
  }
  ScratchDir dir;
  const auto out = dir.file(u"JWC_TEMP.TXT");
  g.MojiCode = true;
  ASSERT_TRUE(g.SaveTempFile(out));
  EXPECT_TRUE(bytes_of(out) == encode_lines(want, true));
}

// Lines made of ASCII bytes are kept the same way as the same text in UTF-16.
TEST(CommandBuffer, AsciiLinesMatchTheirText) {
  const std::string lines[] = {
      "pt 1 2", "pt 1 23", "ci 1 2 3", "", "h# a\"b", "pt -1.5E-7 0.25",
      std::string(64, '7'),         // the longest line packed on the stack
      std::string(65, '7') + " 1",  // longer: packed the other way
      std::string(63, '7') + "x",   // a last character outside the sixteen
      "h# \xE9",                    // not ASCII after all: each byte one character
  };
  TJGdata g;
  for (const auto& l : lines) g.send_mem_ascii(l);
  ASSERT_EQ(g.t_MemN, 10);
  for (int i = 0; i < 10; ++i) {
    const std::string& l = lines[i];
    std::u16string want;
    for (const char c : l) want.push_back(static_cast<unsigned char>(c));
    EXPECT_TRUE(g.t_Mem[static_cast<std::size_t>(i)] == want) << l;
  }
}

TEST(CommandBuffer, HeaderLines) {
  TJGdata g;
  g.S_Comment(u"");       // an empty comment is the bare keyword
  g.S_Comment(u" 端点");  // no space is added after the keyword
  g.S_Area();             // no area in the input
  g.AreaX1 = -1.5;
  g.AreaY1 = 0.00001;
  g.AreaX2 = 1e15;
  g.AreaY2 = 0.1 + 0.2;
  g.S_Area();
  EXPECT_EQ(lines_of(g), (Lines{u"h#", u"h# 端点", u"hn 0 0 0 0", u"hn -1.5 1E-5 1E15 0.3"}));
}

// A comment is caller text: a CR or LF in it would make the rest a command
// of its own ("hq" would end the answer), a NUL would cut the file there.
TEST(CommandBuffer, CommentWithLineBreaksStaysOneLine) {
  using namespace std::literals;
  TJGdata g;
  g.S_Comment(u" a\r\nhq"sv);
  g.S_Comment(u"\nlg5\0b\t\x1f"sv);
  g.S_Comment(u"\r\n"sv);  // nothing left but the keyword
  g.send_mem_ascii("pt 1 2");
  EXPECT_EQ(lines_of(g), (Lines{u"h# ahq", u"h#lg5b", u"h#", u"pt 1 2"}));
  ScratchDir dir;
  const auto out = dir.file(u"JWC_TEMP.TXT");
  ASSERT_TRUE(g.SaveTempFile(out));
  EXPECT_EQ(bytes_of(out), "h# ahq\r\nh#lg5b\r\nh#\r\npt 1 2\r\n");
}

// The count is public; once set beyond the buffer (INT_MAX) its growth
// overflowed. Set anywhere, the next line lands inside the buffer, as the
// record counts of the entity arrays do.
TEST(CommandBuffer, CountSetOutsideTheBufferDoesNotOverflow) {
  struct Case {
    const char* why;
    int count;
    int want;  // t_MemN after the line
  };
  const Case cases[] = {
      {"the largest count: after the buffer's last slot", INT_MAX, 1001},
      {"past the buffer: after its last slot", 5000, 1001},
      {"below zero: the first line again", -1, 1},
      {"the smallest count", INT_MIN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata g;
    g.SendMem(u"lg0");
    g.SendMem(u"ly0");
    g.t_MemN = c.count;
    g.send_mem_ascii("pt 1 2");
    ASSERT_EQ(g.t_MemN, c.want);
    ASSERT_GE(g.t_Mem.size(), static_cast<std::size_t>(g.t_MemN));
    EXPECT_EQ(g.t_Mem[static_cast<std::size_t>(g.t_MemN) - 1], u"pt 1 2");
    g.SendMem(u"#");
    EXPECT_EQ(g.t_MemN, c.want + 1);
    ScratchDir dir;
    const auto out = dir.file(u"JWC_TEMP.TXT");
    ASSERT_TRUE(g.SaveTempFile(out));
    // The slots the count skipped are empty lines.
    std::string want = "pt 1 2\r\n#\r\n";
    if (c.want > 1) {
      std::string skipped;
      for (int i = 2; i < c.want - 1; ++i) skipped += "\r\n";
      want = "lg0\r\nly0\r\n" + skipped + want;
    }
    EXPECT_EQ(bytes_of(out), want);
  }
}

// The buffer is public too: a length that cannot be held is refused instead
// of wrapping around in the count of its pieces.
TEST(CommandBuffer, ResizeBeyondTheLargestBufferThrows) {
  for (const std::size_t n : {SIZE_MAX, SIZE_MAX - 4000}) {
    SCOPED_TRACE(n);
    TJGdata g;
    g.SendMem(u"pt 1 2");
    EXPECT_THROW(g.t_Mem.resize(n), std::length_error);
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    EXPECT_EQ(g.t_Mem[0], u"pt 1 2");
  }
}

TEST(CommandBuffer, InitResetsTheWriterStateButNotTheBufferNorReaderState) {
  TJGdata g;
  g.SendMem(u"bz");
  g.w_FlgLGrp = g.w_FlgLay = g.w_FlgCol = g.w_FlgLtp = g.w_FlgWid = false;
  g.w_FlgMjs = g.w_FlgMbs = g.w_FlgFont = g.w_FlgPCol = g.w_FlgSCol = false;
  g.w_LGrp = 5;
  g.w_Lay = 6;
  g.w_Col = 7;
  g.w_Ltp = 8;
  g.w_Wid = 9;
  g.w_Mjs = 0;
  g.w_MjsW = g.w_MjsH = g.w_MjsD = 4.5;
  g.w_MjsC = 3;
  g.w_Mbs = 2;
  g.w_Font = u"Arial";
  g.w_PtCol = 4;
  g.w_SlCol = 255;
  g.w_IPNo = 7;
  g.w_Attr = 5;
  g.w_CrvNo = 3;
  g.w_CrvFl = g.w_DimFl = true;
  g.S_Init();
  EXPECT_TRUE(g.w_FlgLGrp && g.w_FlgLay && g.w_FlgCol && g.w_FlgLtp && g.w_FlgWid);
  EXPECT_TRUE(g.w_FlgMjs && g.w_FlgMbs && g.w_FlgFont && g.w_FlgPCol && g.w_FlgSCol);
  EXPECT_EQ(g.w_LGrp, 0);
  EXPECT_EQ(g.w_Lay, 0);
  EXPECT_EQ(g.w_Col, 1);
  EXPECT_EQ(g.w_Ltp, 1);
  EXPECT_EQ(g.w_Wid, 0);
  EXPECT_EQ(g.w_Mjs, 1);
  EXPECT_EQ(g.w_MjsW, 2.0);
  EXPECT_EQ(g.w_MjsH, 2.0);
  EXPECT_EQ(g.w_MjsD, 0.0);
  EXPECT_EQ(g.w_MjsC, 1);
  EXPECT_EQ(g.w_Mbs, 0);
  EXPECT_EQ(g.w_Font, u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_EQ(g.w_SlCol, 0);
  // What the reader left for the next entity is not the writer's.
  EXPECT_EQ(g.w_IPNo, 7);
  EXPECT_EQ(g.w_Attr, 5);
  EXPECT_EQ(g.w_CrvNo, 3);
  EXPECT_TRUE(g.w_CrvFl && g.w_DimFl);
  EXPECT_EQ(lines_of(g), Lines{u"bz"});
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// CP932 bytes of the default font name.
const char kFontCp932[] = "<\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E>";
const char kFontUtf8[] =
    "<\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF>";

TEST(SaveTempFile, WritesEveryLineWithCrLfInTheInputsEncoding) {
  struct Case {
    const char* why;
    Lines lines;
    int count;  // t_MemN, may be below the lines stored
    bool utf8;
    std::string want;
  };
  const std::u16string font = u"cn\"$<ＭＳ ゴシック>";
  const Case cases[] = {
      {"nothing to say is still an answer", {}, 0, false, "hq\r\n"},
      {"the mark comes before hq too", {}, 0, true, "\xEF\xBB\xBFhq\r\n"},
      {"lines beyond the count are stale (an emptied buffer)", {u"1 2 3 4"}, 0, false, "hq\r\n"},
      {"the last line ends with CR LF as well",
       {u"lg0", u"ly0", u"pt 1 2"},
       3,
       false,
       "lg0\r\nly0\r\npt 1 2\r\n"},
      {"a text line ending in a quote is no continuation",
       {u"ch 0 0 1 0 \"a\"", u"pt 0 0"},
       2,
       false,
       "ch 0 0 1 0 \"a\"\r\npt 0 0\r\n"},
      {"full-width text in the ANSI code page, no mark",
       {font},
       1,
       false,
       std::string("cn\"$") + kFontCp932 + "\r\n"},
      {"full-width text in UTF-8 after the mark",
       {font},
       1,
       true,
       std::string("\xEF\xBB\xBF"
                   "cn\"$") +
           kFontUtf8 + "\r\n"},
      {"a character the code page lacks becomes '?'",
       {u"ch 0 0 1 0 \"가"},
       1,
       false,
       "ch 0 0 1 0 \"?\r\n"},
      {"UTF-8 keeps characters beyond the BMP",
       {u"ch 0 0 1 0 \"\U00020B9F"},
       1,
       true,
       "\xEF\xBB\xBF"
       "ch 0 0 1 0 \"\xF0\xA0\xAE\x9F\r\n"},
      {"a count past the array (a public field) stops at its end",
       {u"pt 0 0"},
       5000,
       false,
       "pt 0 0\r\n" + repeat("\r\n", 999)},
  };
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TJGdata g;
    for (const auto& l : c.lines) g.SendMem(l);
    g.t_MemN = c.count;
    g.MojiCode = c.utf8;
    ASSERT_TRUE(g.SaveTempFile(path));
    EXPECT_EQ(bytes_of(path), c.want);
    EXPECT_EQ(g.t_MemN, c.count);  // saving leaves the buffer alone
    EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  }
}

TEST(SaveTempFile, SecondSaveReplacesTheFirstWhole) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  TJGdata g;
  for (int i = 0; i < 3000; ++i) g.SendMem(u"pt 123456.789 -98765.4321");
  ASSERT_TRUE(g.SaveTempFile(path));
  TJGdata h;
  h.SendMem(u"pt 0 0");
  ASSERT_TRUE(h.SaveTempFile(path));
  EXPECT_EQ(bytes_of(path), "pt 0 0\r\n");
  ASSERT_TRUE(h.SaveTempFile(path));
  EXPECT_EQ(bytes_of(path), "pt 0 0\r\n");
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
}

TEST(SaveTempFile, FolderWithAJapaneseName) {
  ScratchDir dir(u"外部変形");
  TJGdata g;
  g.SendMem(u"pt 1 2");
  ASSERT_TRUE(g.SaveTempFile(dir.file(u"JWC_TEMP.TXT")));
  EXPECT_EQ(bytes_of(dir.file(u"JWC_TEMP.TXT")), "pt 1 2\r\n");
}

// Lines made while the file is written: each call of more() adds a few, the
// file must hold them all in order and so must the buffer, whatever came of
// the file.
TEST(SaveTempFile, LinesMadeWhileSaving) {
  struct Case {
    const char* why;
    int before;           // lines in the buffer before the save
    std::vector<int> adds;  // lines each call of more() adds, then it answers false
    bool utf8;
  };
  const Case cases[] = {
      {"nothing before, nothing after: hq", 0, {}, false},
      {"nothing before, nothing after, with the mark", 0, {}, true},
      {"calls that add nothing still say more may come", 0, {0, 0, 1, 0}, false},
      {"header lines first, then batches", 3, {2, 1, 5}, false},
      {"past a piece of the file", 2, {40000, 30000}, true},
  };
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const bool writable : {true, false}) {
      TJGdata g;
      g.MojiCode = c.utf8;
      int made = 0;
      const auto line = [&] { return u"pt " + IntToText(made++) + u" 0"; };
      for (int k = 0; k < c.before; ++k) g.SendMem(line());
      std::size_t call = 0;
      const auto more = [&] {
        if (call == c.adds.size()) return false;
        for (int k = 0; k < c.adds[call]; ++k) g.SendMem(line());
        ++call;
        return true;
      };
      const std::u16string target = writable ? path : dir.file(u"nowhere/JWC_TEMP.TXT");
      EXPECT_EQ(g.SaveTempFile(target, more), writable);
      EXPECT_EQ(call, c.adds.size());  // every line was made
      ASSERT_EQ(g.t_MemN, made);
      std::string want = c.utf8 ? "\xEF\xBB\xBF" : "";
      for (int k = 0; k < made; ++k) want += "pt " + std::to_string(k) + " 0\r\n";
      if (made == 0) want += "hq\r\n";
      if (writable) {
        EXPECT_EQ(bytes_of(path), want);
      }
      TJGdata plain;  // the same buffer saved at once gives the same file
      plain.MojiCode = c.utf8;
      for (int k = 0; k < made; ++k) plain.SendMem(g.t_Mem[static_cast<std::size_t>(k)]);
      if (writable) {
        ASSERT_TRUE(plain.SaveTempFile(path));
        EXPECT_EQ(bytes_of(path), want);
      }
    }
  }
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
}

// more() failing part-way: the failure is passed on and the old answer stays.
TEST(SaveTempFile, FailureWhileMakingLinesLeavesTheOldFile) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  TJGdata old;
  old.SendMem(u"pt 9 9");
  ASSERT_TRUE(old.SaveTempFile(path));
  for (const int before : {0, 1}) {
    SCOPED_TRACE(before);
    TJGdata g;
    if (before) g.SendMem(u"pt 1 2");
    int calls = 0;
    const auto more = [&]() -> bool {
      if (++calls == 3) throw std::runtime_error("no more");
      g.SendMem(u"pt 3 4");
      return true;
    };
    EXPECT_THROW(g.SaveTempFile(path, more), std::runtime_error);
    EXPECT_EQ(bytes_of(path), "pt 9 9\r\n");
    EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  }
}

// A save that should fail: one line to write.
bool save_one_line(const std::u16string& path) {
  TJGdata g;
  g.SendMem(u"pt 1 2");
  return g.SaveTempFile(path);
}

TEST(SaveTempFile, FailsCleanlyWhenTheFolderIsMissing) {
  ScratchDir dir;
  EXPECT_FALSE(save_one_line(dir.file(u"nowhere/JWC_TEMP.TXT")));
  EXPECT_EQ(dir.entries(), Lines{});
  EXPECT_FALSE(save_one_line(u""));
}

TEST(SaveTempFile, FailsCleanlyWhenTheTargetIsAFolder) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "JWC_TEMP.TXT");
  EXPECT_FALSE(save_one_line(dir.file(u"JWC_TEMP.TXT")));
  EXPECT_TRUE(fs::is_directory(dir.path() / "JWC_TEMP.TXT"));
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
}

#ifdef _WIN32
// The host, or a viewer, may still hold the file open without sharing.
TEST(SaveTempFile, FailsCleanlyWhileTheFileIsLocked) {
  ScratchDir dir;
  const std::u16string path = dir.file(u"JWC_TEMP.TXT");
  ASSERT_TRUE(replace_file(path, "old"));
  const std::wstring wide(path.begin(), path.end());
  int fd = -1;
  ASSERT_EQ(_wsopen_s(&fd, wide.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, _S_IREAD), 0);
  EXPECT_FALSE(save_one_line(path));
  _close(fd);
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  EXPECT_EQ(bytes_of(path), "old");
}
#endif

}  // namespace
}  // namespace tx58
