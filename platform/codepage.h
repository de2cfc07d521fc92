// Text and its bytes: the encodings a byte-order mark chooses, and the ANSI
// code page (932 on a Japanese Windows) both ways.
#pragma once

#include <string>
#include <string_view>

namespace tx58 {

enum class TextEncoding {
  Ansi,     // no mark: the ANSI code page (932 on a Japanese Windows)
  Utf8,     // EF BB BF
  Utf16LE,  // FF FE
  Utf16BE,  // FE FF
};

// ANSI code page conversions (Windows: CP_ACP; elsewhere CP932). Invalid
// bytes become U+FFFD.
std::u16string ansi_to_utf16(std::string_view bytes);
// The same, appended to out.
void ansi_to_utf16(std::string_view bytes, std::u16string& out);
// Appends text in the code page to out; a character it cannot hold becomes '?'.
void utf16_to_ansi(std::u16string_view text, std::string& out);

}  // namespace tx58
