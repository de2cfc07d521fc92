// Prints what our geometry computes, bit for bit, for tests/trig/check: one
// request a line on stdin, its answer on stdout.
//   s X                       -> s X S C       ext_sin_cos of the long double X
//   d CX CY R FLAT ROT T      -> d ... OX OY   EllipsePointDeg
//   t CX CY R FLAT ROT SA DA  -> t ... OX OY   TangentCorner
// A long double is 20 hex digits (sign and exponent, then the significand), a
// double 16 (its bits).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/trig.h"

namespace {

bool read_double(const char*& p, double& v) {
  unsigned long long b = 0;
  int n = 0;
  if (std::sscanf(p, " %16llx%n", &b, &n) != 1) return false;
  p += n;
  std::memcpy(&v, &b, sizeof v);
  return true;
}

bool read_ext(const char*& p, long double& v) {
  unsigned se = 0;
  unsigned long long m = 0;
  int n = 0;
  if (std::sscanf(p, " %4x%16llx%n", &se, &m, &n) != 2) return false;
  p += n;
  unsigned char b[sizeof(long double)] = {};
  const auto s = static_cast<std::uint16_t>(se);
  std::memcpy(b, &m, sizeof m);
  std::memcpy(b + 8, &s, sizeof s);
  std::memcpy(&v, b, sizeof v);
  return true;
}

void put_double(std::string& out, double v) {
  unsigned long long b = 0;
  std::memcpy(&b, &v, sizeof v);
  char buf[24];
  std::snprintf(buf, sizeof buf, " %016llx", b);
  out += buf;
}

void put_ext(std::string& out, long double v) {
  unsigned char b[sizeof(long double)];
  std::memcpy(b, &v, sizeof v);
  unsigned long long m = 0;
  std::uint16_t s = 0;
  std::memcpy(&m, b, sizeof m);
  std::memcpy(&s, b + 8, sizeof s);
  char buf[32];
  std::snprintf(buf, sizeof buf, " %04x%016llx", static_cast<unsigned>(s), m);
  out += buf;
}

}  // namespace

int main() {
  char line[512];
  std::string out;
  while (std::fgets(line, sizeof line, stdin)) {
    const char* p = line + 1;
    std::string in(line);
    while (!in.empty() && (in.back() == '\n' || in.back() == '\r')) in.pop_back();
    out = in;
    bool ok = true;
    if (line[0] == 's') {
      long double x = 0, s = 0, c = 0;
      ok = read_ext(p, x);
      tx58::ext_sin_cos(x, s, c);
      put_ext(out, s);
      put_ext(out, c);
    } else if (line[0] == 'd' || line[0] == 't') {
      std::vector<double> a(line[0] == 'd' ? 6 : 7);
      for (double& v : a) ok = ok && read_double(p, v);
      double ox = 0, oy = 0;
      if (line[0] == 'd') {
        tx58::EllipsePointDeg(ox, oy, a[0], a[1], a[2], a[3], a[4], a[5]);
      } else {
        tx58::TangentCorner(ox, oy, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
      }
      put_double(out, ox);
      put_double(out, oy);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "bad request: %s\n", in.c_str());
      return 2;
    }
    out += '\n';
    std::fputs(out.c_str(), stdout);
  }
  return 0;
}
