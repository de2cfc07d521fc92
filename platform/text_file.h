// Whole text files: decoding by byte-order mark, line splitting, and an atomic
// write that never leaves the host half an answer.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tx58 {

enum class TextEncoding {
  Ansi,     // no mark: the ANSI code page (932 on a Japanese Windows)
  Utf8,     // EF BB BF
  Utf16LE,  // FF FE
  Utf16BE,  // FE FF
};

struct TextFile {
  std::u16string text;  // decoded, cut at the first NUL
  struct Span {
    std::size_t start, size;
  };
  std::vector<Span> spans;  // one per line, without its break
  TextEncoding encoding = TextEncoding::Ansi;

  std::size_t line_count() const { return spans.size(); }
  std::u16string_view line(std::size_t i) const {
    return std::u16string_view(text).substr(spans[i].start, spans[i].size);
  }
};

// Decodes bytes as a file would be read: mark decides, else the ANSI code page.
// Invalid bytes become U+FFFD.
TextFile decode_text(std::string_view bytes);
// Reads and decodes a whole file; false when it is missing or unreadable.
bool read_text_file(const std::u16string& path, TextFile& out);
// Splits text at CR LF, CR or LF; a final break adds no empty line.
std::vector<TextFile::Span> split_lines(std::u16string_view text);

// Encodes lines, each ended by CR LF: UTF-8 with mark, or the ANSI code page
// where a character it cannot hold becomes '?'.
std::string encode_lines(std::span<const std::u16string> lines, bool utf8);
// Writes bytes to a temporary file beside path, flushes it and renames it over
// path. False on any failure, and then no temporary file is left behind.
bool replace_file(const std::u16string& path, std::string_view bytes);
// encode_lines + replace_file.
bool write_text_file(const std::u16string& path, std::span<const std::u16string> lines,
                     bool utf8);

// ANSI code page conversions (Windows: CP_ACP; elsewhere CP932).
std::u16string ansi_to_utf16(std::string_view bytes);
void utf16_to_ansi(std::u16string_view text, std::string& out);

// Reads a whole file's bytes; false when missing or unreadable.
bool read_file_bytes(const std::u16string& path, std::string& out);
// False for an empty name; true when a file (not a folder) of that name exists.
bool FileThere(std::u16string_view name);
// Deletes a file; false for an empty name or when the deletion fails.
bool FileRemove(std::u16string_view name);

// Upper-cases text with the casing rules of the locale the program started in.
std::u16string locale_upper(std::u16string_view s);

}  // namespace tx58
