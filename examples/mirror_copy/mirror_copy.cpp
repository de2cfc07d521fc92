// mirror_copy: draws the mirror image of the selection in the line through
// (X1, Y1) and (X2, Y2). Under the directives of its batch file the host keeps
// what was selected and draws what the answer adds, so the answer holds the
// mirrored entities only: the originals stay, the copy joins them.
//
// A selection that holds block inserts is refused: no command makes one, so
// the copy would lack them without a word. The answer is then "hq" (no change)
// and the reason goes to standard error.
//
//   mirror_copy X1 Y1 X2 Y2 [FILE]   (default: JWC_TEMP.TXT in the current folder)
//
// The points are in the selection's units: paper millimetres under "#bz".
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
  double axis[4] = {};
  bool numbers = args.size() == 5 || args.size() == 6;
  for (int i = 0; numbers && i < 4; ++i) numbers = number(args[i + 1], axis[i]);
  if (!numbers) {
    std::fprintf(stderr, "usage: mirror_copy X1 Y1 X2 Y2 [FILE]\n");
    return 2;
  }
  const std::u16string file = args.size() == 6 ? args[5] : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "mirror_copy: cannot read the selection\n");
    return 1;
  }

  std::size_t blocks = 0;
  for (const tx58::WriteBackLoss& loss : tx58::write_back_losses(jg))
    if (jg.EntNo[loss.entry].yn == tx58::kKindBlk) ++blocks;
  if (blocks > 0 || !tx58::mirror_all(jg, axis[0], axis[1], axis[2], axis[3])) {
    if (blocks > 0)
      std::fprintf(stderr, "mirror_copy: %zu block inserts cannot be copied; nothing drawn\n",
                   blocks);
    else
      std::fprintf(stderr, "mirror_copy: the two points of the mirror line coincide\n");
    // Nothing written into the buffer: saved, it is "hq", the host changes nothing.
    jg.SaveTempFile(file);
    return 1;
  }

  // "bz" first when the input had it, then each mirrored entity with the
  // attribute commands it needs (-1: every entity keeps its own values), the
  // lines of each curve as one "pl ... #" group.
  jg.S_Init();
  const bool written = jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, tx58::EscPressed);
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "mirror_copy: cannot write the answer\n");
    return 1;
  }
  if (!written) {
    // The answer holds only the lines that put the host's layer back.
    std::printf("cancelled: nothing drawn\n");
    return 0;
  }
  std::printf("%d entities mirrored\n", jg.EntN);
  return 0;
}
