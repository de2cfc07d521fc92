// move_selection: moves every selected entity by (DX, DY) and writes them all
// back with the bulk writer: read, change in memory, write.
//
//   move_selection DX DY [FILE]   (default: JWC_TEMP.TXT in the current folder)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tx58/exchange/entity_kinds.h>
#include <tx58/platform/file.h>

namespace {

// A number of the command line, or false.
bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

// Every record's positions move; radii, angles and text directions do not.
void move_all(tx58::TJGdata& jg, double dx, double dy) {
  tx58::ForEachKind([&](auto kind) {
    auto& records = kind.records(jg);
    for (std::size_t i = 0; i < kind.held(jg); ++i) {
      tx58::ForEachPosition(records[i], [&](double& x, double& y) {
        x += dx;
        y += dy;
      });
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  double dx = 0, dy = 0;
  if (argc < 3 || argc > 4 || !number(argv[1], dx) || !number(argv[2], dy)) {
    std::fprintf(stderr, "usage: move_selection DX DY [FILE]\n");
    return 2;
  }
  const std::u16string file = argc == 4 ? tx58::path_from_arg(argv[3]) : u"JWC_TEMP.TXT";
  tx58::TJGdata jg;
  if (!jg.OpenTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot read the selection\n");
    return 1;
  }
  move_all(jg, dx, dy);

  // The writer starts from nothing written; the bulk writer then writes each
  // entity with the attribute commands it needs. -1: keep every entity's own
  // layer, colour, line type, width and text values.
  jg.S_Init();
  if (jg.Zusun) jg.SendMem(u"bz");  // the input asked for sheet units: so does the answer
  jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  if (!jg.SaveTempFile(file)) {
    std::fprintf(stderr, "move_selection: cannot write the answer\n");
    return 1;
  }
  std::printf("%d entities moved by (%g, %g)\n", jg.EntN, dx, dy);
  return 0;
}
