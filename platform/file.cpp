// What both platforms' files share: file names between the command line, the
// library's UTF-16 text and the file system, the seam through which tests
// make file steps fail, and saving bytes held whole or in pieces.
#include <atomic>
#include <filesystem>
#include <string>

#include "platform/file.h"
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

bool copy_pieces(const ByteSource& next, const std::function<bool(std::string_view)>& write) {
  std::string piece;
  for (bool more = true; more;) {
    piece.clear();
    more = next(piece);
    if (!write(piece)) return false;
  }
  return true;
}

std::u16string standard_output_name() { return std::u16string(u"\0stdout", 7); }

bool replace_file(const std::u16string& path, std::string_view bytes) {
  return replace_file(path, [bytes](std::string& out) {
    out.append(bytes);
    return false;
  });
}

#ifdef _WIN32

std::u16string path_from_arg(std::string_view arg) { return from_utf8(arg); }

#else

// Linux names are bytes: those that are not UTF-8 ride as U+DC80..U+DCFF.
std::u16string path_from_arg(std::string_view arg) { return from_utf8(arg, BadUtf8::KeepBytes); }

std::string native_path(std::u16string_view path) { return to_utf8(path, BadUtf8::KeepBytes); }

#endif

}  // namespace tx58
