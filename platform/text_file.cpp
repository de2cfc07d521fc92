#include "platform/text_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/codepage.h"
#include "platform/file.h"
#include "text/strings.h"

namespace tx58 {

std::vector<TextFile::Span> split_lines(std::u16string_view text) {
  std::vector<TextFile::Span> spans;
  std::size_t start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    spans.push_back({start, i - start});
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) spans.push_back({start, n - start});
  return spans;
}

namespace {

std::u16string decode_utf16(std::string_view b, bool big_endian) {
  std::u16string out;
  out.resize(b.size() / 2);
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned hi = p[2 * i + (big_endian ? 0 : 1)];
    const unsigned lo = p[2 * i + (big_endian ? 1 : 0)];
    out[i] = static_cast<char16_t>((hi << 8) | lo);
  }
  if (b.size() % 2) out.push_back(0xFFFD);  // a dangling byte
  return out;
}

}  // namespace

TextFile decode_text(std::string_view bytes) {
  TextFile f;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    f.encoding = TextEncoding::Utf8;
    f.text = from_utf8(bytes.substr(3));
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    f.encoding = TextEncoding::Utf16LE;
    f.text = decode_utf16(bytes.substr(2), false);
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
    f.encoding = TextEncoding::Utf16BE;
    f.text = decode_utf16(bytes.substr(2), true);
  } else {
    f.encoding = TextEncoding::Ansi;
    f.text = ansi_to_utf16(bytes);
  }
  // A NUL ends the text.
  const auto nul = f.text.find(u'\0');
  if (nul != std::u16string::npos) f.text.resize(nul);
  f.spans = split_lines(f.text);
  return f;
}

namespace {

// Bytes feed8 and feed16 have searched on this thread: lets tests see that
// no line is searched again for every piece it spans.
thread_local std::size_t searched_for_breaks = 0;

// Position of the first CR, LF or NUL in bytes from i on, else bytes.size().
// Eight bytes at a time: a word with no byte below 0x0E holds none of them.
std::size_t find_break(std::string_view bytes, std::size_t i) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const char* const p = bytes.data();
  const std::size_t n = bytes.size();
  while (i < n) {
    if (std::endian::native == std::endian::little && i + 8 <= n) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      // Marks bytes below 0x0E; above the lowest true mark there may be false ones.
      const std::uint64_t below = (w - kOnes * 0x0E) & ~w & kHigh;
      if (below == 0) {
        i += 8;
        continue;
      }
      i += static_cast<std::size_t>(std::countr_zero(below)) / 8;
    }
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '\r' || c == '\n' || c == 0) return i;
    ++i;  // a tab or another control character
  }
  return n;
}

// Cuts raw bytes into lines and decodes each into one reused buffer. CR, LF
// and NUL never occur inside a multibyte character of CP932 or UTF-8 (a lead
// byte before one is a bad sequence either way), so breaks are found on the
// bytes; UTF-16 is cut unit by unit. Gives exactly the lines of decode_text.
class LineDecoder {
 public:
  explicit LineDecoder(const LineSink& sink, const AsciiLineSink* ascii = nullptr)
      : sink_(sink), ascii_(ascii) {}

  // Chooses the encoding from the first bytes (all of them when fewer than
  // three); returns how many bytes the mark takes.
  std::size_t start(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
      encoding_ = TextEncoding::Utf8;
      return 3;
    }
    if (head.substr(0, 2) == "\xFF\xFE") {
      encoding_ = TextEncoding::Utf16LE;
      return 2;
    }
    if (head.substr(0, 2) == "\xFE\xFF") {
      encoding_ = TextEncoding::Utf16BE;
      return 2;
    }
    encoding_ = TextEncoding::Ansi;
    return 0;
  }

  TextEncoding encoding() const { return encoding_; }
  // UTF-16: breaks are found unit by unit, not byte by byte.
  bool wide() const {
    return encoding_ == TextEncoding::Utf16LE || encoding_ == TextEncoding::Utf16BE;
  }
  // A NUL was met: nothing after it counts.
  bool ended() const { return ended_; }

  // Gives every line of bytes that a break (or a NUL) ends; returns how many
  // bytes that took. The rest comes again, with more, or to finish. The bytes
  // before from hold no break: the start of a line the last pieces left over,
  // which is not searched again.
  std::size_t feed(std::string_view bytes, std::size_t from = 0) {
    const std::size_t used = wide() ? feed16(bytes, from) : feed8(bytes, from);
    // The room of a very long line is not kept for the short ones after it.
    if (buf_.capacity() > kRoomKept) std::u16string().swap(buf_);
    return used;
  }

  // The end of the text: the line the rest makes, if any.
  void finish(std::string_view rest) {
    if (ended_) return;
    if (wide()) {
      const std::size_t units = rest.size() / 2;
      buf_.clear();
      append16(rest.substr(0, units * 2));
      if (rest.size() % 2) buf_.push_back(0xFFFD);  // a dangling byte
      if (!buf_.empty()) sink_(buf_);
    } else if (!rest.empty()) {
      line8(rest);
    }
    ended_ = true;
  }

 private:
  std::size_t feed8(std::string_view bytes, std::size_t from) {
    const char* const p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    if (skip_lf_ && n > 0) {
      skip_lf_ = false;
      if (p[0] == '\n') i = 1;
    }
    std::size_t start = i;
    i = std::max(i, from);
    searched_for_breaks += n - i;
    while (!ended_) {
      i = find_break(bytes, i);
      if (i == n) break;
      const char c = p[i];
      if (c == '\0') {
        if (i > start) line8(bytes.substr(start, i - start));
        ended_ = true;
        return n;
      }
      line8(bytes.substr(start, i - start));
      ++i;
      if (c == '\r') {
        if (i == n) skip_lf_ = true;  // the LF may open the next piece
        else if (p[i] == '\n') ++i;
      }
      start = i;
    }
    return ended_ ? n : start;
  }

  void line8(std::string_view bytes) {
    if (ascii_ != nullptr) {
      if (all_ascii(bytes)) {
        (*ascii_)(bytes);
        return;
      }
    } else if (widen_ascii(bytes)) {
      sink_(buf_);
      return;
    }
    decode8(bytes);
  }

  // A line with a byte above 0x7F, decoded as the encoding says. Out of line:
  // the path of ASCII lines then stays small enough to sit inside feed8.
  [[gnu::noinline]] void decode8(std::string_view bytes) {
    buf_.clear();
    std::size_t ascii = 0;
    while (static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    if (encoding_ == TextEncoding::Utf8) {
      // from_utf8 makes a string of its own: let the old one go first, so that
      // a long line is never decoded twice over in memory.
      std::u16string().swap(buf_);
      buf_ = from_utf8(bytes);
    } else {
      // Bytes before the first one above 0x7F are whole characters in any code page.
      buf_.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
      ansi_to_utf16(bytes.substr(ascii), buf_);
    }
    sink_(buf_);
  }

  // Widens bytes into buf_ as if ASCII; false when one is above 0x7F.
  bool widen_ascii(std::string_view bytes) {
    buf_.resize(bytes.size());
    unsigned char high = 0;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      const auto b = static_cast<unsigned char>(bytes[k]);
      high |= b;
      buf_[k] = b;
    }
    return high < 0x80;
  }

  char16_t unit(const char* q) const {
    const auto a = static_cast<unsigned char>(q[0]), b = static_cast<unsigned char>(q[1]);
    return static_cast<char16_t>(encoding_ == TextEncoding::Utf16BE ? (a << 8) | b : (b << 8) | a);
  }

  void append16(std::string_view bytes) {
    const std::size_t at = buf_.size(), units = bytes.size() / 2;
    buf_.resize(at + units);  // at once: a long line is not moved as it grows
    for (std::size_t k = 0; k < units; ++k) buf_[at + k] = unit(bytes.data() + 2 * k);
  }

  std::size_t feed16(std::string_view bytes, std::size_t from) {
    const char* const p = bytes.data();
    const std::size_t n = bytes.size() / 2 * 2;
    std::size_t i = 0;
    if (skip_lf_ && n > 0) {
      skip_lf_ = false;
      if (unit(p) == u'\n') i = 2;
    }
    std::size_t start = i;
    i = std::max(i, from);
    searched_for_breaks += n - i;
    for (; i < n && !ended_; i += 2) {
      const char16_t c = unit(p + i);
      if (c > u'\r' || (c != u'\r' && c != u'\n' && c != 0)) continue;
      buf_.clear();
      append16(bytes.substr(start, i - start));
      if (c == 0) {
        if (!buf_.empty()) sink_(buf_);
        ended_ = true;
        return bytes.size();
      }
      sink_(buf_);
      if (c == u'\r') {
        if (i + 2 == n) skip_lf_ = true;
        else if (unit(p + i + 2) == u'\n') i += 2;
      }
      start = i + 2;
    }
    return ended_ ? bytes.size() : start;
  }

  static bool all_ascii(std::string_view bytes) {
    std::size_t k = 0;
    std::uint64_t high = 0;
    for (; k + 8 <= bytes.size(); k += 8) {
      std::uint64_t w;
      std::memcpy(&w, bytes.data() + k, 8);
      high |= w;
    }
    for (; k < bytes.size(); ++k) high |= static_cast<unsigned char>(bytes[k]);
    return (high & 0x8080808080808080ULL) == 0;
  }

  static constexpr std::size_t kRoomKept = std::size_t{1} << 20;  // characters

  const LineSink& sink_;
  const AsciiLineSink* ascii_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  std::u16string buf_;
  bool skip_lf_ = false;  // the last piece ended with CR
  bool ended_ = false;
};

}  // namespace

std::size_t detail::bytes_searched_for_breaks() { return searched_for_breaks; }

TextEncoding for_each_text_line(std::string_view bytes, const LineSink& sink) {
  LineDecoder d(sink);
  bytes.remove_prefix(d.start(bytes));
  const std::size_t used = d.feed(bytes);
  d.finish(bytes.substr(used));
  return d.encoding();
}

bool for_each_file_line(const std::u16string& path, TextEncoding& encoding, const LineSink& sink,
                        std::size_t chunk) {
  return for_each_file_line(path, encoding, sink, AsciiLineSink(), chunk);
}

bool for_each_file_line(const std::u16string& path, TextEncoding& encoding, const LineSink& sink,
                        const AsciiLineSink& ascii, std::size_t chunk) {
  LineDecoder d(sink, ascii ? &ascii : nullptr);
  std::string rest;  // bytes of a line not yet ended, and the first bytes until the mark is known
  bool started = false;
  // Room a line far longer than a piece needed is given back once it has ended.
  const std::size_t room = 8 * chunk + (std::size_t{1} << 16);
  const auto line_ended = [&] {
    if (rest.capacity() > room) rest.shrink_to_fit();
  };
  const bool read = read_file_pieces(path, chunk, [&](std::string_view piece) {
    if (started && !d.wide()) {
      // Bytes: the line left over from the last pieces goes on to this
      // piece's first break; the other lines are taken from the piece where
      // they lie.
      if (!rest.empty()) {
        const std::size_t b = find_break(piece, 0);
        if (b == piece.size()) {  // no break yet: the line goes on
          rest.append(piece);
          return true;
        }
        const std::size_t at = rest.size() + b;
        rest.append(piece.substr(0, b + 1));
        d.feed(rest, at);  // ends at that break: takes all of rest
        piece.remove_prefix(b + 1);
        rest.clear();
        line_ended();
        if (d.ended()) return false;
      }
      rest.assign(piece.substr(d.feed(piece)));
      return !d.ended();
    }
    // UTF-16, or the first bytes: whole units kept from the last pieces have
    // been searched already.
    const std::size_t seen = started ? rest.size() / 2 * 2 : 0;
    rest.append(piece);
    if (!started) {
      if (rest.size() < 3) return true;
      rest.erase(0, d.start(rest));
      started = true;
    }
    const std::size_t used = d.feed(rest, seen);
    rest.erase(0, used);
    if (used > 0) line_ended();
    return !d.ended();
  });
  if (!read) return false;
  if (!started) {  // fewer than three bytes
    rest.erase(0, d.start(rest));
    rest.erase(0, d.feed(rest));
  }
  d.finish(rest);
  encoding = d.encoding();
  return true;
}

bool read_text_file(const std::u16string& path, TextFile& out) {
  std::string bytes;
  if (!read_file_bytes(path, bytes)) return false;
  out = decode_text(bytes);
  return true;
}

std::string encode_lines(std::span<const std::u16string> lines, bool utf8) {
  std::string out;
  std::size_t total = 3;
  for (const auto& l : lines) total += l.size() + 2;
  out.reserve(utf8 ? total + total / 2 : total);
  if (utf8) {
    out += "\xEF\xBB\xBF";
    for (const auto& l : lines) {
      out += to_utf8(l);
      out += "\r\n";
    }
  } else {
    for (const auto& l : lines) {
      utf16_to_ansi(l, out);
      out += "\r\n";
    }
  }
  return out;
}

bool write_text_file(const std::u16string& path, std::span<const std::u16string> lines,
                     bool utf8) {
  return replace_file(path, encode_lines(lines, utf8));
}

}  // namespace tx58
