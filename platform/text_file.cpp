#include "platform/text_file.h"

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
