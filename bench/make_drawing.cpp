// Writes a large exchange file as the host would hand over a building plan:
// closed room outlines and polyline chains (about half the end points shared),
// door arcs, solids, texts and attribute changes. CP932, CR LF.
//   bench-make_drawing [--collide | --scatter] ENTITIES OUT
// --collide writes plain lines whose end points (x huge, y = 2^40) all fall on
// one slot of the point index under its hash with a zero secret, as anyone
// reading the source could aim them; --scatter the same lines with x drawn
// at random from the same range.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aim.h"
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

// A line whose numbers read back to the same doubles.
void exact_line(std::string& out, double x1, double y1, double x2, double y2) {
  char buf[120];
  const int n = std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g %.17g\r\n", x1, y1, x2, y2);
  out.append(buf, static_cast<std::size_t>(n));
}

// Plain lines (four numbers, no keyword) at y = 2^40, where coordinates are
// keyed by their bits. collide: x such that every cell hashes, with a zero
// secret, to one value in its top 32 bits (where a search begins) and its low
// 7 bits (the tag), differing only in between; else x random in the same range.
void far_lines(std::string& out, long want, bool collide) {
  tx58::bench::Aim aim({});
  Rng r;
  auto far_x = [&] {
    if (collide) return aim.next();
    for (;;) {
      const double x = std::bit_cast<double>(std::uint64_t{r.next()} << 32 | r.next());
      if (std::isfinite(x) && std::fabs(x) >= 2147483648.0) return x;
    }
  };
  for (long k = 0; k < want; ++k) {
    const double x1 = far_x(), x2 = far_x();
    exact_line(out, x1, tx58::bench::kAimY, x2, tx58::bench::kAimY);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc == 4 ? argv[1] : "";
  const bool collide = std::strcmp(mode, "--collide") == 0;
  const bool scatter = std::strcmp(mode, "--scatter") == 0;
  if (argc != 3 && !(argc == 4 && (collide || scatter))) {
    std::fprintf(stderr, "usage: bench-make_drawing [--collide | --scatter] ENTITIES OUT\n");
    return 2;
  }
  argv += argc - 3;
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
  if (collide || scatter) {
    far_lines(out, want, collide);
    made = want;
  }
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
