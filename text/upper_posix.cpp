// Upper-casing with the casing rules of the locale the program started in (POSIX).
#include <cwctype>
#include <locale.h>

#include "text/strings.h"

namespace tx58 {

std::u16string locale_upper(std::u16string_view s) {
  // The locale the program found at start: the environment's, else C.UTF-8.
  static const locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return l;
  }();
  std::u16string out(s);
  for (auto& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    else if (c >= 0x80 && SurrogateKind(c) == 0 && loc) {
      const wint_t u = towupper_l(static_cast<wint_t>(c), loc);
      if (u < 0x10000) c = static_cast<char16_t>(u);
    }
  }
  return out;
}

}  // namespace tx58
