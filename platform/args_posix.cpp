// The command line on Linux: the bytes of argv, as path_from_arg takes them.
#include "platform/args.h"

#include "platform/file.h"

namespace tx58 {

std::vector<std::u16string> program_args(int argc, char** argv) {
  std::vector<std::u16string> out;
  for (int i = 0; i < argc; ++i) out.push_back(path_from_arg(argv[i]));
  return out;
}

}  // namespace tx58
