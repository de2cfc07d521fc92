// Writes a large exchange file as the host would hand over a building plan:
// closed room outlines and polyline chains (about half the end points shared),
// door arcs, solids, texts and attribute changes. CP932, CR LF.
//   bench-make_drawing ENTITIES OUT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/file.h"
#include "text/strings.h"

namespace {

struct Rng {
  unsigned long long s = 0x2545F4914F6CDD1DULL;
  unsigned next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<unsigned>(s >> 32);
  }
};

void num(std::string& out, double v) {
  char buf[40];
  const int n = std::snprintf(buf, sizeof buf, " %.15g", v);
  out.append(buf, static_cast<std::size_t>(n));
}

void line(std::string& out, double x1, double y1, double x2, double y2) {
  num(out, x1), num(out, y1), num(out, x2), num(out, y2);
  out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench-make_drawing ENTITIES OUT\n");
    return 2;
  }
  const long want = std::atol(argv[1]);
  std::string out;
  out.reserve(static_cast<std::size_t>(want) * 64 + 4096);
  out +=
      "hq\r\nhk 0\r\nhs 100 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nhzs 420 297\r\n"
      "hcw  2  2.5  3  4  5  6  7  8  10  12\r\nhch  2  2.5  3  4  5  6  7  8  10  12\r\n"
      "hcd  0  0.5  0.5  0.5  1  1  1  1  1.5  2\r\nhcc  1  2  2  2  3  3  4  4  5  6\r\n"
      "hn -910 -910 100000 100000\r\nlg0 2\r\nly3 2\r\nlc1\r\nlt1\r\nlw0\r\n";
  std::u16string font = u"cn\"$<ＭＳ ゴシック>";
  tx58::utf16_to_ansi(font, out);
  out += "\r\ncn3\r\n";
  Rng r;
  long made = 0;
  int room = 0;
  while (made < want) {
    // One room of a plan per round: grid-aligned walls, and a skewed wing whose
    // coordinates carry many digits, as rotated geometry does.
    const double ox = (room % 100) * 3640.0, oy = (room / 100) * 2730.0;
    const double w = 910.0 * (1 + r.next() % 4), h = 910.0 * (1 + r.next() % 3);
    char attr[64];
    const int an = std::snprintf(attr, sizeof attr, "ly%X\r\nlc%u\r\nlt%u\r\n", r.next() % 16,
                                 1 + r.next() % 9, 1 + r.next() % 6);
    out.append(attr, static_cast<std::size_t>(an));
    // Closed outline: four lines, every corner shared.
    line(out, ox, oy, ox + w, oy);
    line(out, ox + w, oy, ox + w, oy + h);
    line(out, ox + w, oy + h, ox, oy + h);
    line(out, ox, oy + h, ox, oy);
    // A chain of six segments in a curve group, rotated by 30 degrees.
    out += "pl\r\n";
    double px = ox + 100.0 / 3, py = oy + 200.0 / 7;
    for (int k = 0; k < 6; ++k) {
      const double nx = px + 0.8660254037844386 * 455.5, ny = py + 0.5 * 455.5 + (k % 2) * 12.34567;
      line(out, px, py, nx, ny);
      px = nx, py = ny;
    }
    out += "#\r\n";
    // Door: a leaf and its swing, sharing the hinge and the leaf's tip.
    line(out, ox + 910, oy, ox + 910, oy + 800);
    out += "ci";
    num(out, ox + 910), num(out, oy), num(out, 800), num(out, 90), num(out, 180), num(out, 1),
        num(out, 0);
    out += "\r\n";
    // An elliptic arc, tilted.
    out += "ci";
    num(out, ox + w / 2), num(out, oy + h / 2), num(out, 300.25), num(out, 10), num(out, 250),
        num(out, 0.5), num(out, 30);
    out += "\r\n";
    // Solids: a filled column, a linear solid, a ring.
    out += "lc10 12632256\r\nsl";
    for (double v : {ox, oy, ox + 150, oy, ox + 150, oy + 150, ox, oy + 150}) num(out, v);
    out += "\r\nsl";
    for (double v : {ox, oy + h, ox + w, oy + h}) num(out, v);
    out += "\r\nso";
    for (double v : {ox + w, oy + h, 100.0, 1.0, 0.0, 0.0, 6.283185307179586, 50.0}) num(out, v);
    out += "\r\nlc2\r\n";
    // Texts and a point.
    out += "cn3\r\nch";
    num(out, ox + 100), num(out, oy + 100), num(out, 1), num(out, 0);
    const std::u16string label = u" \"居室" + tx58::from_utf8(std::to_string(room));
    tx58::utf16_to_ansi(label, out);
    out += "\r\npt";
    num(out, ox + w / 2), num(out, oy + h / 2);
    out += "\r\nz3\r\n";  // a dimension part, skipped by the extraction
    line(out, ox, oy - 500, ox + w, oy - 500);
    made += 4 + 6 + 2 + 1 + 3 + 2 + 1;
    ++room;
  }
  if (!tx58::replace_file(tx58::from_utf8(argv[2]), out)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("%ld entities, %zu bytes\n", made, out.size());
  return 0;
}
