// Prints the version resource of the program named on the command line, as
// Explorer's Properties → Details shows it: one "Name: value" line each, UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The length -1 makes the API count the terminator too, so n is one more than the bytes wanted:
// "A" gives n = 2 and a string of size 1. A failed call (0) and an empty input (1) both end as an
// empty string. The second call writes its terminator onto the one std::string already keeps at
// s[size()].
std::string utf8(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tx58-version PROGRAM.exe\n");
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(argv[1], &ignored);
  std::vector<unsigned char> info(size);
  // Size 0 is tested first, so no read is tried with an empty buffer.
  if (size == 0 || !GetFileVersionInfoW(argv[1], 0, size, info.data())) {
    std::fprintf(stderr, "no version resource in %s\n", utf8(argv[1]).c_str());
    return 1;
  }
  // VerQueryValueW hands back pointers into info, not copies, so info must stay alive and
  // unresized until the last printf.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) && fixed) {
    // Each DWORD packs two 16-bit parts, high one first: 0x00010002 prints as 1.2.
    std::printf("FileVersionNumber: %d.%d.%d.%d\n", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                LOWORD(fixed->dwFileVersionLS));
    std::printf("ProductVersionNumber: %d.%d.%d.%d\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
  }
  // The strings of the first language the resource lists.
  struct Translation {
    WORD language, code_page;
  }* tr = nullptr;
  // The length comes back in bytes; fewer than one 4-byte entry would leave tr->language
  // unreadable below.
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr),
                      &len) ||
      len < sizeof *tr) {
    std::fprintf(stderr, "no translation table\n");
    return 1;
  }
  for (const wchar_t* name : {L"FileDescription", L"FileVersion", L"ProductName",
                              L"ProductVersion", L"LegalCopyright", L"OriginalFilename"}) {
    wchar_t key[128];
    // Language 0x0411 with code page 0x04b0 gives the block name 041104b0; the zero padding is
    // part of the key.
    swprintf(key, 128, L"\\StringFileInfo\\%04x%04x\\%ls", tr->language, tr->code_page, name);
    wchar_t* value = nullptr;
    // A name the resource lacks is left out, and the exit status stays 0.
    if (VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&value), &len) && value)
      std::printf("%s: %s\n", utf8(name).c_str(), utf8(value).c_str());
  }
  return 0;
}
