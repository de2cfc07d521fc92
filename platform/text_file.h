// Whole text files: decoding by byte-order mark, line splitting, and an atomic
// write that never leaves the host half an answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Writes bytes to a temporary file beside path, flushes it and renames it over
// path. An old file keeps its mode, owner and group (Windows: attributes and
// security). Where the folder refuses a new file but the file is writable, or
// the file has other names (hard links), the file is written in place, its
// old bytes put back on failure. A file this user may not write is refused.
// False on any failure, and then the old file is as it was (or still absent)
// and no temporary file is left behind; whether to remove the old file then
// is the caller's choice.
bool replace_file(const std::u16string& path, std::string_view bytes);
// Hands out the bytes of a file in pieces: each call appends the next piece to
// out (emptied by the caller) and returns true while more pieces follow.
using ByteSource = std::function<bool(std::string& out)>;
// replace_file with the bytes taken piece by piece from next, so that they are
// never all in memory; a piece source that throws fails the write cleanly.
bool replace_file(const std::u16string& path, const ByteSource& next);
// Hands every piece of next to write, in order; false once a write fails.
bool copy_pieces(const ByteSource& next, const std::function<bool(std::string_view)>& write);
// encode_lines + replace_file.
bool write_text_file(const std::u16string& path, std::span<const std::u16string> lines,
                     bool utf8);

// ANSI code page conversions (Windows: CP_ACP; elsewhere CP932).
std::u16string ansi_to_utf16(std::string_view bytes);
// The same, appended to out.
void ansi_to_utf16(std::string_view bytes, std::u16string& out);
void utf16_to_ansi(std::u16string_view text, std::string& out);

// Reads a whole file's bytes; false when missing or unreadable.
bool read_file_bytes(const std::u16string& path, std::string& out);
// Gives piece the file's bytes at most chunk at a time, in order, until the
// end or until piece returns false; false when missing or unreadable.
bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece);
// A file name from the command line: on Linux the bytes as given, also where
// they are not UTF-8 (such bytes ride as U+DC80..U+DCFF and reach the file
// system unchanged); on Windows the UTF-8 the program made of the wide line.
std::u16string path_from_arg(std::string_view arg);
#ifndef _WIN32
// A name as the file system takes it: UTF-8, with path_from_arg's bytes restored.
std::string native_path(std::u16string_view path);
#endif
// On SIGINT, SIGTERM, SIGHUP and SIGXFSZ: remove the temporary file of a save
// under way (or put back the old bytes of a file written in place), then die
// of the same signal. A signal that was ignored stays ignored. No-op on Windows.
void remove_partial_files_on_signals();

// The steps of a save, through which tests make one fail as the system would.
enum class FileStep { Open, Create, Write, Flush, Close, Rename };
// Answers true for a step that should fail; nullptr (the default) for none.
using FileFaultHook = bool (*)(FileStep);
void set_file_fault_hook(FileFaultHook hook);
bool file_fault(FileStep step);

// The size of a file in bytes; 0 when it cannot be told.
std::uintmax_t file_size_of(const std::u16string& path);
// False for an empty name; true when a file (not a folder) of that name exists.
bool FileThere(std::u16string_view name);
// Deletes a file; false for an empty name or when the deletion fails.
bool FileRemove(std::u16string_view name);

}  // namespace tx58
