// Upper-casing with the casing rules of the thread locale found at start (Windows).
#include <windows.h>

#include "text/strings.h"

namespace tx58 {

std::u16string locale_upper(std::u16string_view s) {
  static const LCID lcid = GetThreadLocale();  // the locale found at start-up
  std::u16string out(s);
  if (s.empty()) return out;
  const std::wstring in = wide_string(s);
  const int n = static_cast<int>(in.size());
  const int need =
      LCMapStringW(lcid, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, in.data(), n, nullptr, 0);
  if (need <= 0) return out;
  out.resize(static_cast<std::size_t>(need));
  LCMapStringW(lcid, LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING, in.data(), n,
               reinterpret_cast<wchar_t*>(out.data()), need);
  return out;
}

}  // namespace tx58
