// The ANSI code page (CP_ACP) and the thread locale's casing, as Windows has them.
#include <windows.h>

#include "platform/codepage.h"
#include "text/strings.h"

namespace tx58 {

namespace {

bool convert_strict(const char* p, int n, std::u16string& out) {
  wchar_t w[4];
  const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, p, n, w, 4);
  if (got <= 0) return false;
  out.append(reinterpret_cast<const char16_t*>(w), static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::u16string ansi_to_utf16(std::string_view bytes) {
  std::u16string out;
  if (bytes.empty()) return out;
  const int n = static_cast<int>(bytes.size());
  const int need = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
  if (need > 0) {
    out.resize(static_cast<std::size_t>(need));
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), n,
                        reinterpret_cast<wchar_t*>(out.data()), need);
    return out;
  }
  // Some bytes are invalid: go character by character, U+FFFD for each bad byte.
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<BYTE>(bytes[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    if (IsDBCSLeadByteEx(CP_ACP, b) && i + 1 < bytes.size() &&
        convert_strict(bytes.data() + i, 2, out)) {
      i += 2;
      continue;
    }
    if (!IsDBCSLeadByteEx(CP_ACP, b) && convert_strict(bytes.data() + i, 1, out)) {
      ++i;
      continue;
    }
    out.push_back(0xFFFD);
    ++i;
  }
  return out;
}

void ansi_to_utf16(std::string_view bytes, std::u16string& out) {
  // ASCII needs no conversion call.
  std::size_t ascii = 0;
  while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
  out.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(ascii));
  if (ascii < bytes.size()) out += ansi_to_utf16(bytes.substr(ascii));
}

void utf16_to_ansi(std::u16string_view text, std::string& out) {
  // Surrogates are never in the code page: one '?' per pair or lone unit, the
  // runs between them through WideCharToMultiByte with no best-fit guessing.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && SurrogateKind(text[j]) == 0) ++j;
    if (j > i) {
      const std::wstring run = wide_string(text.substr(i, j - i));
      const int n = static_cast<int>(run.size());
      const int need = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, run.data(), n, nullptr, 0,
                                           "?", nullptr);
      if (need > 0) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(need));
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, run.data(), n, out.data() + at, need, "?",
                            nullptr);
      }
      i = j;
      continue;
    }
    out.push_back('?');
    i += (SurrogateKind(text[i]) == 1 && i + 1 < text.size() && SurrogateKind(text[i + 1]) == 2)
             ? 2
             : 1;
  }
}

}  // namespace tx58
