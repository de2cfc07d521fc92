/*
 * Slices and searches UTF-16 text by code unit, classifies single units, and converts between
 * UTF-16 and UTF-8. The slicing functions settle out-of-range positions before they index, except
 * CharAt, which leaves that to its caller. Both converters walk their input once and share one
 * scheme for undecodable bytes: from_utf8 with KeepBytes stores byte b as the unit kByteBase + b,
 * and to_utf8 in the same mode subtracts the base again. A round trip therefore needs KeepBytes on
 * both calls.
 */
#include "text/strings.h"

namespace tx58 {

int TextLen(std::u16string_view s) { return static_cast<int>(s.size()); }

std::u16string CharAt(std::u16string_view s, int i) {
  return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int FindText(std::u16string_view sub, std::u16string_view s) {
  // find would report an empty sub at position 0, so that case is answered first.
  if (sub.empty() || s.empty()) return -1;
  const auto p = s.find(sub);
  return p == std::u16string_view::npos ? -1 : static_cast<int>(p);
}

std::u16string TextFrom(std::u16string_view s, int i) {
  // Negative values must leave before the casts below, which would turn them into huge positions
  // and give an empty result.
  if (i <= 0) return std::u16string(s);
  if (static_cast<std::size_t>(i) >= s.size()) return {};
  return std::u16string(s.substr(static_cast<std::size_t>(i)));
}

std::u16string TextMid(std::u16string_view s, int i, int count) {
  if (count < 0) return {};
  if (i < 0) i = 0;  // the count is not reduced
  if (static_cast<std::size_t>(i) >= s.size()) return {};
  // substr clips the count to what is left, so i + count is never computed and cannot overflow.
  // For "abc", i = -2 and count = 2 give "ab".
  return std::u16string(s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(count)));
}

std::u16string StripSpaces(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char16_t c : s)
    if (c != u'\u3000' && c > u' ') out.push_back(c);
  return out;
}

bool IsHankaku(char16_t c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}

bool IsHankaku(std::u16string_view c) { return !c.empty() && IsHankaku(c[0]); }

int SurrogateKind(char16_t c) {
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

int SurrogateKind(std::u16string_view c) { return c.empty() ? 0 : SurrogateKind(c[0]); }

namespace {
// Bytes that are not UTF-8, kept as lone low surrogates U+DC80..U+DCFF.
constexpr char16_t kByteBase = 0xDC00;
}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8(std::u16string_view s, BadUtf8 bad) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // Pairs are tested before kept bytes, since the low half of a real pair may also lie in
    // U+DC80..U+DCFF. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    if (SurrogateKind(s[i]) == 1 && i + 1 < s.size() && SurrogateKind(s[i + 1]) == 2) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (bad == BadUtf8::KeepBytes && cp >= kByteBase + 0x80 && cp <= kByteBase + 0xFF) {
      out.push_back(static_cast<char>(cp - kByteBase));
      continue;
    } else if (SurrogateKind(s[i]) != 0) {
      cp = 0xFFFD;
    }
    append_utf8(out, cp);
  }
  return out;
}

std::u16string from_utf8(std::string_view s, BadUtf8 bad) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Well-formed sequences only (no overlongs, no surrogates, nothing past
    // U+10FFFF); each maximal bad prefix becomes one U+FFFD.
    std::size_t len = 0;
    char32_t cp = 0;
    // Bounds for the second byte only. The leads E0, ED, F0 and F4 narrow them; E0 needs at least
    // A0, for example, because E0 A0 80 is U+0800, the first code point that takes three bytes.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
    else if (b >= 0xE0 && b <= 0xEF) {
      len = 3; cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4; cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(bad == BadUtf8::KeepBytes ? static_cast<char16_t>(kByteBase + b) : 0xFFFD);
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k < len; ++k) {
      if (i + k >= n) break;
      const unsigned char c = p[i + k];
      if (c < lo || c > hi) break;
      // Later continuation bytes have the full range again.
      lo = 0x80;
      hi = 0xBF;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k < len) {
      if (bad == BadUtf8::KeepBytes) {
        for (std::size_t m = 0; m < k; ++m) out.push_back(static_cast<char16_t>(kByteBase + p[i + m]));
      } else {
        out.push_back(0xFFFD);
      }
      // Skips only the k bytes accepted, at least the lead, so the byte that broke the sequence is
      // read again as a possible start. E2 82 41 gives one U+FFFD and then "A" in Replace mode.
      i += k;
      continue;
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

}  // namespace tx58
