// line_lengths: writes the length of every selected line as a text at its
// middle, along the line, on the host's current layer; the selection itself
// is left as it is.
//
//   line_lengths [FILE]      (default: JWC_TEMP.TXT in the current folder)
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <tx58/exchange/entity_kinds.h>
#include <tx58/exchange/geometry_ops.h>
#include <tx58/platform/args.h>
#include <tx58/text/number.h>

int main(int argc, char** argv) {
  // Paths from the wide command line on Windows: Japanese names arrive whole.
  const std::vector<std::u16string> args = tx58::program_args(argc, argv);
  const std::u16string file = args.size() > 1 ? args[1] : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "line_lengths: cannot read the selection\n");
    return 1;
  }

  // Our own commands: "bz" first when the input asked for sheet units (the
  // lengths are then paper millimetres), then where and how texts go.
  jg.S_Init();
  if (jg.Zusun) jg.SendMem(u"bz");
  jg.S_LGrp(jg.CurLGrp);
  jg.S_Lay(jg.CurLay);
  jg.S_Mjs(jg.CurMjs, jg.CurMjsW, jg.CurMjsH, jg.CurMjsD, jg.CurMjsC, 0);

  int written = 0;
  const auto& lines = tx58::LineKind::records(jg);
  for (std::size_t i = 0; i < tx58::LineKind::held(jg); ++i) {
    const tx58::TJwwEntLine& l = lines[i];
    const double length = tx58::line_length(l);
    if (!(length > 0) || !std::isfinite(length)) continue;
    // Read from left to right: the direction points right (or up).
    double ux = (l.x2 - l.x1) / length, uy = (l.y2 - l.y1) / length;
    if (ux < 0 || (ux == 0 && uy < 0)) ux = -ux, uy = -uy;
    const double shown = std::round(length * 100) / 100;
    jg.S_Text(0, (l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2, ux, uy, tx58::FloatToText(shown));
    ++written;
  }
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "line_lengths: cannot write the answer\n");
    return 1;
  }
  std::printf("%d lines measured\n", written);
  return 0;
}
