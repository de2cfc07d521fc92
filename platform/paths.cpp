// File names between the command line, the library's UTF-16 text and the
// file system, and the seam through which tests make file steps fail.
#include <atomic>
#include <filesystem>
#include <string>

#include "platform/text_file.h"
#include "text/strings.h"

namespace tx58 {

namespace {
std::atomic<FileFaultHook> g_fault{nullptr};
}  // namespace

void set_file_fault_hook(FileFaultHook hook) { g_fault.store(hook); }

std::uintmax_t file_size_of(const std::u16string& path) {
#ifdef _WIN32
  const std::filesystem::path p(path);
#else
  const std::filesystem::path p(native_path(path));
#endif
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(p, ec);
  return ec ? 0 : size;
}

bool file_fault(FileStep step) {
  const FileFaultHook hook = g_fault.load();
  return hook != nullptr && hook(step);
}

#ifdef _WIN32

std::u16string path_from_arg(std::string_view arg) { return from_utf8(arg); }

#else

namespace {
// Linux names are bytes: those that are not UTF-8 travel as lone low
// surrogates U+DC80..U+DCFF, one per byte, and come back as the same byte.
constexpr char16_t kEscapeBase = 0xDC00;
bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

std::u16string path_from_arg(std::string_view arg) {
  std::u16string out;
  std::size_t i = 0;
  while (i < arg.size()) {
    // The longest valid UTF-8 run from i, then one escaped byte.
    std::size_t j = i;
    while (j < arg.size()) {
      const auto b = static_cast<unsigned char>(arg[j]);
      std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
      if (n == 0 || j + n > arg.size()) break;
      bool valid = true;
      for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(arg[j + k]) & 0xC0) != 0x80) valid = false;
      }
      if (valid && n > 1) {
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        unsigned cp = b & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (arg[j + k] & 0x3F);
        const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = cp >= least[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
      }
      if (!valid) break;
      j += n;
    }
    out += from_utf8(arg.substr(i, j - i));
    if (j < arg.size()) {
      out += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(arg[j]));
      ++j;
    }
    i = j;
  }
  return out;
}

std::string native_path(std::u16string_view path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = i;
    // Up to the next lone low surrogate that stands for a byte.
    while (j < path.size()) {
      const char16_t c = path[j];
      if (is_high(c) && j + 1 < path.size() && is_low(path[j + 1])) {
        j += 2;
        continue;
      }
      if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) break;
      ++j;
    }
    out += to_utf8(path.substr(i, j - i));
    if (j < path.size()) out += static_cast<char>(path[j] - kEscapeBase);
    i = j + (j < path.size() ? 1 : 0);
  }
  return out;
}

#endif

}  // namespace tx58
