// Whole text files as lines: decoding by byte-order mark, line splitting,
// reading line by line, and lines written as an answer.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Tools written before the file layer had headers of its own include this one
// for all of it.
#include "codepage.h"
#include "file.h"

namespace tx58 {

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

// Receives one decoded line without its break; the view lasts until the next line.
using LineSink = std::function<void(std::u16string_view)>;
// Gives sink the lines of decode_text(bytes), one by one, without ever holding
// the whole decoded text; returns the encoding the mark chose.
TextEncoding for_each_text_line(std::string_view bytes, const LineSink& sink);
// The same for a file read piece by piece (chunk bytes at a time): the lines
// of read_text_file. False when the file is missing or unreadable; a read that
// fails part-way has already given the lines before the failure.
bool for_each_file_line(const std::u16string& path, TextEncoding& encoding, const LineSink& sink,
                        std::size_t chunk = std::size_t{1} << 20);
// A line whose bytes are all below 0x80, given as those bytes: the line a
// LineSink would get, one character per byte.
using AsciiLineSink = std::function<void(std::string_view)>;
// The same, with such lines of a code page or UTF-8 file given to ascii
// without being decoded; the others go to sink.
bool for_each_file_line(const std::u16string& path, TextEncoding& encoding, const LineSink& sink,
                        const AsciiLineSink& ascii, std::size_t chunk = std::size_t{1} << 20);

namespace detail {
// Bytes the line decoding on this thread has searched for breaks so far: each
// byte of a file about once, however its lines fall across the pieces.
std::size_t bytes_searched_for_breaks();
}  // namespace detail

// Encodes lines, each ended by CR LF: UTF-8 with mark, or the ANSI code page
// where a character it cannot hold becomes '?'.
std::string encode_lines(std::span<const std::u16string> lines, bool utf8);
// encode_lines + replace_file.
bool write_text_file(const std::u16string& path, std::span<const std::u16string> lines,
                     bool utf8);

}  // namespace tx58
