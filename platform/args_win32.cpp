// The command line on Windows, from the wide line: argv holds the ANSI code
// page, which loses every character it cannot hold.
#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "platform/args.h"

namespace tx58 {

std::vector<std::u16string> program_args(int, char**) {
  int n = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::u16string> out;
  if (!wargv) return out;
  for (int i = 0; i < n; ++i) {
    const std::wstring_view w(wargv[i]);
    out.emplace_back(w.begin(), w.end());
  }
  LocalFree(wargv);
  return out;
}

}  // namespace tx58
