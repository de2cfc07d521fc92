// move_selection: moves every selected entity by (DX, DY) and writes them all
// back with the bulk writer: read, change in memory, write.
//
//   move_selection DX DY [FILE]   (default: JWC_TEMP.TXT in the current folder)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tx58/exchange/geometry_ops.h>
#include <tx58/platform/args.h>
#include <tx58/platform/key_state.h>
#include <tx58/text/strings.h>

namespace {

// A number of the command line, or false.
bool number(const std::u16string& arg, double& out) {
  const std::string text = tx58::to_utf8(arg);
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Paths from the wide command line on Windows: Japanese names arrive whole.
  const std::vector<std::u16string> args = tx58::program_args(argc, argv);
  double dx = 0, dy = 0;
  if (args.size() < 3 || args.size() > 4 || !number(args[1], dx) || !number(args[2], dy)) {
    std::fprintf(stderr, "usage: move_selection DX DY [FILE]\n");
    return 2;
  }
  const std::u16string file = args.size() == 4 ? args[3] : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot read the selection\n");
    return 1;
  }
  tx58::move_all(jg, dx, dy);  // every position; radii, angles and directions stay

  // The writer starts from nothing written; the bulk writer then writes "bz"
  // when the input had it, and each entity with the attribute commands it
  // needs. -1: keep every entity's own layer, colour, line type, width and
  // text values.
  jg.S_Init();
  const bool written = jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0, tx58::EscPressed);
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot write the answer\n");
    return 1;
  }
  if (!written) {
    // The answer holds only the lines that put the host's layer back.
    std::printf("cancelled: nothing moved\n");
    return 0;
  }
  std::printf("%d entities moved by (%g, %g)\n", jg.EntN, dx, dy);
  return 0;
}
