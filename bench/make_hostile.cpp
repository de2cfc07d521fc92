// Writes an exchange file built to load one table of the reader as hard as a
// file can, with RECORDS records (lines of the kind named). CR LF, ASCII.
//   bench-make_hostile KIND RECORDS OUT
// KIND:
//   plain   plain lines with end points on a grid: the yardstick
//   font    one font name of 1000 characters, then texts, each taking it over
//   names   layer and layer group names of 200 characters, each on another
//           of the 256 layers and 16 groups
//   curves  one curve group per line ("pl", the line, "#")
//   sizes   a free text size before each text, the ten sizes of every
//           table line ("hcw", "hch", "hcd", "hcc") with 400 fields
//   rules   lines whose keyword starts like most of the rules' ("c") and
//           that none of them takes, with a first field of 200 characters
//   points  "hp" lines whose first field holds every suffix the rule looks
//           for, 200 characters long
//   solid   one four-corner solid, repeated: four points, every corner a
//           candidate of a later stage
//   near    four-corner solids each a little off the last (1e-17): three of
//           every four corners distinct candidates, all within 1e-10 of the first
//   texts   short texts: the whole-file read keeps each one
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text_file.h"
#include "text/strings.h"

namespace {

void add(std::string& out, const char* fmt, long a, long b = 0) {
  char buf[128];
  const int n = std::snprintf(buf, sizeof buf, fmt, a, b);
  out.append(buf, static_cast<std::size_t>(n));
}

// A plain line from (k mod 1000, k / 1000) one unit right.
void grid_line(std::string& out, long k) { add(out, "%ld %ld", k % 1000, k / 1000), out += " 1 0\r\n"; }

bool make(const char* kind, long n, std::string& out) {
  const std::string word(200, 'x');
  if (std::strcmp(kind, "plain") == 0) {
    for (long k = 0; k < n; ++k) grid_line(out, k);
  } else if (std::strcmp(kind, "font") == 0) {
    out += "cn$<" + std::string(998, 'F') + ">\r\n";
    for (long k = 0; k < n; ++k) add(out, "ch %ld %ld 1 0 \"a\r\n", k % 1000, k / 1000);
  } else if (std::strcmp(kind, "names") == 0) {
    for (long k = 0; k < n; ++k) {
      if (k % 2 == 0) {
        add(out, "lg%lX\r\nly%lX\r\nlyn", k % 16, (k / 16) % 16);
      } else {
        out += "lgn";
      }
      out += word + " " + word + "\r\n";
    }
  } else if (std::strcmp(kind, "curves") == 0) {
    for (long k = 0; k < n; ++k) {
      out += "pl\r\n";
      grid_line(out, k);
      out += "#\r\n";
    }
  } else if (std::strcmp(kind, "sizes") == 0) {
    for (const char* key : {"hcw", "hch", "hcd", "hcc"}) {
      out += key;
      for (int f = 0; f < 399; ++f) add(out, " %ld", f % 10 + 1);
      out += "\r\n";
    }
    for (long k = 0; k < n; ++k) {
      add(out, "cn0 %ld %ld 0.5 3\r\n", 1 + k % 7, 1 + k % 5);
      add(out, "ch %ld %ld 1 0 \"a\r\n", k % 1000, k / 1000);
    }
  } else if (std::strcmp(kind, "rules") == 0) {
    for (long k = 0; k < n; ++k) out += "c" + word + " 1 2\r\n";
  } else if (std::strcmp(kind, "points") == 0) {
    std::string key = "hp1";
    while (key.size() < 200) key += "-lncich";
    for (long k = 0; k < n; ++k) out += key + " 1 2\r\n";
  } else if (std::strcmp(kind, "solid") == 0) {
    for (long k = 0; k < n; ++k) out += "sl 0 0 1 0 1 1 0 1\r\n";
  } else if (std::strcmp(kind, "near") == 0) {
    for (long k = 0; k < n; ++k) {
      char buf[160];
      const double d = 1e-17 * static_cast<double>(k);
      const int len = std::snprintf(buf, sizeof buf, "sl %.17g 0 1 %.17g 1 1 %.17g 1\r\n", d, d, d);
      out.append(buf, static_cast<std::size_t>(len));
    }
  } else if (std::strcmp(kind, "texts") == 0) {
    for (long k = 0; k < n; ++k) out += "ch 0 0 1 0 a\r\n";
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "hq\r\n";
  if (argc != 4 || !make(argv[1], std::atol(argv[2]), out)) {
    std::fprintf(stderr,
                 "usage: bench-make_hostile plain|font|names|curves|sizes|rules|points|solid|near|texts "
                 "RECORDS "
                 "OUT\n");
    return 2;
  }
  if (!tx58::replace_file(tx58::from_utf8(argv[3]), out)) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("%s: %zu bytes\n", argv[1], out.size());
  return 0;
}
