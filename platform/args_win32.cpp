// The command line on Windows, from the wide line: argv holds the ANSI code
// page, which loses every character it cannot hold.
#include <windows.h>
#include <shellapi.h>

#include <string_view>
#include <vector>

#include "platform/args.h"
#include "platform/detail/program_path.h"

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

namespace detail {

std::u16string program_path() {
  // Paths may exceed MAX_PATH; grow until the name fits.
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return std::u16string(buf.begin(), buf.begin() + n);
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

}  // namespace detail

std::u16string program_folder() {
  std::u16string p = detail::program_path();
  const std::size_t end = p.find_last_of(u"\\/");
  if (end == std::u16string::npos) return {};
  p.resize(end + 1);
  // The program may have been started by its short (8.3) name.
  const std::wstring w(p.begin(), p.end());
  const DWORD n = GetLongPathNameW(w.c_str(), nullptr, 0);
  if (n == 0) return p;
  std::vector<wchar_t> buf(n);
  const DWORD got = GetLongPathNameW(w.c_str(), buf.data(), n);
  if (got == 0 || got >= n) return p;
  return std::u16string(buf.begin(), buf.begin() + got);
}

}  // namespace tx58
