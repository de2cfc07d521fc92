// Zero-based string helpers over UTF-16 text; positions count code units.
#pragma once

#include <string>
#include <string_view>

namespace tx58 {

// Number of code units of s.
int TextLen(std::u16string_view s);
// The one-unit text at i; 0 <= i < TextLen(s) is the caller's duty.
std::u16string CharAt(std::u16string_view s, int i);
// Position of the first sub in s; -1 when absent or when either is empty.
int FindText(std::u16string_view sub, std::u16string_view s);
// s from i to its end; all of s for i <= 0, empty for i >= TextLen(s).
std::u16string TextFrom(std::u16string_view s, int i);
// At most count units from i (i below 0 counts as 0); empty for count < 0.
std::u16string TextMid(std::u16string_view s, int i, int count);
// s without U+3000, U+0020 and control characters below U+0020.
std::u16string StripSpaces(std::u16string_view s);
// True for one printable ASCII or half-width katakana character.
bool IsHankaku(std::u16string_view c);
bool IsHankaku(char16_t c);
// 1 for a high surrogate, 2 for a low one, 0 otherwise (first unit of c).
int SurrogateKind(std::u16string_view c);
int SurrogateKind(char16_t c);
// Upper-cases text with the casing rules of the locale the program started in.
std::u16string locale_upper(std::u16string_view s);

// What becomes of bytes that are not UTF-8: U+FFFD (each maximal bad prefix
// one), or each byte kept as a lone low surrogate U+DC80..U+DCFF that
// to_utf8 with KeepBytes turns back into the same byte (Linux file names).
enum class BadUtf8 { Replace, KeepBytes };
// UTF-16 <-> UTF-8 for paths and messages; lone surrogates become U+FFFD.
std::string to_utf8(std::u16string_view s, BadUtf8 bad = BadUtf8::Replace);
std::u16string from_utf8(std::string_view s, BadUtf8 bad = BadUtf8::Replace);
// Appends the UTF-8 bytes of one code point (at most U+10FFFF, not a surrogate).
void append_utf8(std::string& out, char32_t cp);

#ifdef _WIN32
// The same UTF-16 text as the Windows API takes it (wchar_t is 16 bits there).
inline std::wstring wide_string(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
#endif

}  // namespace tx58
