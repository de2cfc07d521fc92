// move_selection: moves every selected entity by (DX, DY) and writes them all
// back with the bulk writer: read, change in memory, write.
//
//   move_selection DX DY [FILE]   (default: JWC_TEMP.TXT in the current folder)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <tx58/exchange/jgdata.h>
#include <tx58/platform/file.h>

namespace {

// A number of the command line, or false.
bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(out);
}

// Every record's points move; radii, angles and text directions do not.
// Counts, not the arrays' lengths, say how many records there are.
void move_all(tx58::TJGdata& jg, double dx, double dy) {
  auto move = [&](double& x, double& y) {
    x += dx;
    y += dy;
  };
  for (int i = 0; i < jg.EntLineN; ++i) {
    auto& e = jg.EntLine[i];
    move(e.x1, e.y1);
    move(e.x2, e.y2);
  }
  for (int i = 0; i < jg.EntCircN; ++i) move(jg.EntCirc[i].cx, jg.EntCirc[i].cy);
  for (int i = 0; i < jg.EntArcN; ++i) move(jg.EntArc[i].cx, jg.EntArc[i].cy);
  for (int i = 0; i < jg.EntTextN; ++i) move(jg.EntText[i].x1, jg.EntText[i].y1);
  for (int i = 0; i < jg.EntPntN; ++i) move(jg.EntPnt[i].px, jg.EntPnt[i].py);
  for (int i = 0; i < jg.EntMarkN; ++i) move(jg.EntMark[i].px, jg.EntMark[i].py);
  for (int i = 0; i < jg.EntDimN; ++i) {
    auto& d = jg.EntDim[i];
    move(d.lin.x1, d.lin.y1);
    move(d.lin.x2, d.lin.y2);
    move(d.txt.x1, d.txt.y1);
  }
  for (int i = 0; i < jg.EntSld2N; ++i) {
    auto& s = jg.EntSld2[i];
    move(s.x1, s.y1);
    move(s.x2, s.y2);
  }
  for (int i = 0; i < jg.EntSld3N; ++i) {
    auto& s = jg.EntSld3[i];
    move(s.x1, s.y1);
    move(s.x2, s.y2);
    move(s.x3, s.y3);
  }
  for (int i = 0; i < jg.EntSld4N; ++i) {
    auto& s = jg.EntSld4[i];
    move(s.x1, s.y1);
    move(s.x2, s.y2);
    move(s.x3, s.y3);
    move(s.x4, s.y4);
  }
  for (int i = 0; i < jg.EntSldCN; ++i) move(jg.EntSldC[i].cx, jg.EntSldC[i].cy);
  for (int i = 0; i < jg.EntSldEN; ++i) move(jg.EntSldE[i].cx, jg.EntSldE[i].cy);
  for (int i = 0; i < jg.EntSldON; ++i) move(jg.EntSldO[i].cx, jg.EntSldO[i].cy);
  for (int i = 0; i < jg.EntSldGN; ++i) move(jg.EntSldG[i].cx, jg.EntSldG[i].cy);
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
