// CP932 through iconv, standing in for the ANSI code page of a Japanese Windows.
#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/codepage.h"
#include "text/strings.h"

namespace tx58 {

namespace {

struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// Opening a converter costs more than converting a line: one of each
// direction per thread, reset before each use.
Iconv& from_cp932() {
  thread_local Iconv cv("UTF-16LE", "CP932");
  if (cv.ok()) iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
  return cv;
}

Iconv& to_cp932() {
  thread_local Iconv cv("CP932", "UTF-16LE");
  if (cv.ok()) iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
  return cv;
}

}  // namespace

void ansi_to_utf16(std::string_view bytes, std::u16string& out) {
  // ASCII needs no converter.
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  out.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
  bytes.remove_prefix(ascii);
  if (bytes.empty()) return;
  Iconv& cv = from_cp932();
  if (!cv.ok()) {  // no CP932 module: keep ASCII, mark the rest
    for (unsigned char c : bytes) out.push_back(c < 0x80 ? c : 0xFFFD);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + bytes.size());  // CP932 never yields more units than bytes
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* dst = reinterpret_cast<char*>(out.data() + at);
  std::size_t dst_left = bytes.size() * 2;
  while (in_left > 0) {
    if (iconv(cv.cd, &in, &in_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with the size above
    // An invalid or cut-off sequence: one U+FFFD, skip one byte, go on.
    if (dst_left < 2) break;
    const char16_t bad = 0xFFFD;
    std::memcpy(dst, &bad, 2);
    dst += 2;
    dst_left -= 2;
    ++in;
    --in_left;
    iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(out.size() - dst_left / 2);
}

std::u16string ansi_to_utf16(std::string_view bytes) {
  std::u16string out;
  ansi_to_utf16(bytes, out);
  return out;
}

void utf16_to_ansi(std::u16string_view text, std::string& out) {
  Iconv* cv = nullptr;  // opened at the first character beyond ASCII
  // One code point at a time through iconv would be slow; convert runs and
  // replace what fails by '?', a surrogate pair or lone surrogate counting as one.
  std::size_t i = 0;
  char buf[4096];
  while (i < text.size()) {
    if (text[i] < 0x80) {
      out.push_back(static_cast<char>(text[i++]));
      continue;
    }
    std::size_t units = 1;
    if (SurrogateKind(text[i]) == 1 && i + 1 < text.size() && SurrogateKind(text[i + 1]) == 2)
      units = 2;
    bool done = false;
    if (!cv) cv = &to_cp932();
    if (cv->ok() && SurrogateKind(text[i]) == 0) {
      char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data() + i));
      std::size_t in_left = units * 2;
      char* dst = buf;
      std::size_t dst_left = sizeof buf;
      if (iconv(cv->cd, &in, &in_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) {
        out.append(buf, static_cast<std::size_t>(dst - buf));
        done = true;
      }
      iconv(cv->cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (!done) out.push_back('?');
    i += units;
  }
}

}  // namespace tx58
