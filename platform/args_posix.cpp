// The command line on Linux: the bytes of argv, as path_from_arg takes them.
#include "platform/args.h"

#include <unistd.h>

#include "platform/detail/program_path.h"
#include "platform/file.h"

namespace tx58 {

std::vector<std::u16string> program_args(int argc, char** argv) {
  std::vector<std::u16string> out;
  if (argv == nullptr) return out;
  // argv ends with a null entry: a caller's argc beyond it is not believed.
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) out.push_back(path_from_arg(argv[i]));
  return out;
}

namespace detail {

std::u16string program_path() {
  // readlink neither ends the name nor tells its length ahead: grow until it fits.
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n <= 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) return path_from_arg({buf.data(), static_cast<std::size_t>(n)});
    if (buf.size() >= 65536) return {};
    buf.resize(buf.size() * 2);
  }
}

}  // namespace detail

std::u16string program_folder() {
  std::u16string p = detail::program_path();
  const std::size_t slash = p.rfind(u'/');
  if (slash == std::u16string::npos) return {};
  p.resize(slash + 1);
  return p;
}

}  // namespace tx58
