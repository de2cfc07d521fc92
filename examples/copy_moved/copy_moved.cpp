// copy_moved: draws a copy of the selection moved by (DX, DY) with the bulk
// writer: read, change in memory, write. Under the directives of its batch
// file the host keeps what was selected and draws what the answer adds, so the
// originals stay where they were; writing them as well would draw each twice.
//
//   copy_moved DX DY [FILE]   (default: JWC_TEMP.TXT in the current folder)
//
// A usage error touches no file: under the host (a batch line edited wrong)
// the selection then stays in JWC_TEMP.TXT and the host reads it back.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <tx58/exchange/check.h>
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
    std::fprintf(stderr, "usage: copy_moved DX DY [FILE]\n");
    return 2;
  }
  const std::u16string file = args.size() == 4 ? args[3] : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "copy_moved: cannot read the selection\n");
    return 1;
  }
  // No command makes a block insert: a copy would leave them out unseen.
  std::size_t blocks = 0;
  for (const tx58::WriteBackLoss& loss : tx58::write_back_losses(jg))
    if (jg.EntNo[loss.entry].yn == tx58::kKindBlk) ++blocks;
  if (blocks > 0) {
    std::fprintf(stderr, "copy_moved: %zu block inserts cannot be copied; nothing drawn\n", blocks);
    // Nothing written into the buffer: saved, it is "hq", the host changes nothing.
    jg.SaveTempFile(file);
    return 1;
  }
  tx58::move_all(jg, dx, dy);  // every position; radii, angles and directions stay

  // The writer starts from nothing written; the bulk writer then writes "bz"
  // when the input had it, and each entity with the attribute commands it
  // needs, the lines of each curve as one "pl ... #" group. -1: keep every
  // entity's own layer, colour, line type, width and text values.
  jg.S_Init();
  const bool written = jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, tx58::EscPressed);
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "copy_moved: cannot write the answer\n");
    return 1;
  }
  if (!written) {
    // The answer holds only the lines that put the host's layer back.
    std::printf("cancelled: nothing drawn\n");
    return 0;
  }
  std::printf("%d entities copied, moved by (%g, %g)\n", jg.EntN, dx, dy);
  return 0;
}
