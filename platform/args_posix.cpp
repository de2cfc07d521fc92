// The command line on Linux: the bytes of argv, as path_from_arg takes them.
#include "platform/args.h"

#include "platform/file.h"

namespace tx58 {

std::vector<std::u16string> program_args(int argc, char** argv) {
  std::vector<std::u16string> out;
  if (argv == nullptr) return out;
  // argv ends with a null entry: a caller's argc beyond it is not believed.
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) out.push_back(path_from_arg(argv[i]));
  return out;
}

}  // namespace tx58
