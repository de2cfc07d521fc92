// Times OpenTempFile on a generated selection of 1,000,000 entities as the host
// would write it: chains of lines, arcs, circles, solids, texts, points and
// attribute changes, in the ANSI code page and in UTF-8 with a mark.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "exchange/jgdata.h"
#include "platform/file.h"

namespace {

using tx58::TJGdata;

constexpr int kEntities = 1'000'000;

struct Gen {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
  // A coordinate as the host writes it: six decimals, sign when negative.
  void coord(std::string& out) {
    char buf[32];
    const double v = (static_cast<int>(next() % 2000000) - 1000000) / 97.0;
    const int n = std::snprintf(buf, sizeof buf, " %.6f", v);
    out.append(buf, static_cast<std::size_t>(n));
  }
  void number(std::string& out, double v) {
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, " %.10g", v);
    out.append(buf, static_cast<std::size_t>(n));
  }
};

// The selection's bytes; `text` is a Japanese word already in the file's encoding.
std::string make_file(bool utf8, const std::string& text) {
  std::string out;
  out.reserve(70u << 20);
  if (utf8) out += "\xEF\xBB\xBF";
  out +=
      "hq\r\nhk 0\r\nhs 100 50 1 1 1 1 1 1 1 1 1 1 1 1 1 20\r\nhzs 420 297\r\n"
      "hcw  2  2.5  3  4  5  6  7  8  10  12\r\nhch  2  2.5  3  4  5  6  7  8  10  12\r\n"
      "hcd  0  0.5  0.5  0.5  1  1  1  1  1.5  2\r\nhcc  1  2  2  2  3  3  4  4  5  6\r\n"
      "hn -100 -50 300 250\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\ncn\"$<";
  out += utf8 ? "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"
              : "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
  out += ">\r\ncn3\r\n";
  Gen g;
  int made = 0;
  while (made < kEntities) {
    // Attribute changes between blocks of a hundred entities.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "lg%X\r\nly%X\r\nlc%u\r\nlt%u\r\n", g.next() % 16,
                                g.next() % 16, 1 + g.next() % 9, 1 + g.next() % 9);
    out.append(buf, static_cast<std::size_t>(n));
    for (int chain = 0; chain < 4; ++chain) {  // 40 lines in four curve groups
      out += "pl\r\n";
      for (int k = 0; k < 10; ++k) {
        g.coord(out), g.coord(out), g.coord(out), g.coord(out);
        out += "\r\n";
      }
      out += "#\r\n";
    }
    for (int k = 0; k < 15; ++k) {  // loose lines
      out += "z1\r\n";
      g.coord(out), g.coord(out), g.coord(out), g.coord(out);
      out += "\r\n";
    }
    for (int k = 0; k < 15; ++k) {  // arcs and elliptic arcs
      out += "ci";
      g.coord(out), g.coord(out);
      g.number(out, 1 + g.next() % 5000 / 7.0);
      g.number(out, g.next() % 360), g.number(out, g.next() % 360);
      g.number(out, k % 3 ? 1.0 : 0.5), g.number(out, k % 3 ? 0.0 : 30.0);
      out += "\r\n";
    }
    for (int k = 0; k < 5; ++k) {  // circles
      out += "ci";
      g.coord(out), g.coord(out);
      g.number(out, 1 + g.next() % 5000 / 7.0);
      out += "\r\n";
    }
    out += "lc10 16711680\r\n";
    for (int k = 0; k < 10; ++k) {  // solids
      out += "sl";
      for (int c = 0; c < 8; ++c) g.coord(out);
      out += "\r\n";
    }
    for (int k = 0; k < 10; ++k) {  // texts
      out += "ch";
      g.coord(out), g.coord(out);
      out += " 1 0 \"";
      out += text;
      out += std::to_string(g.next() % 1000);
      out += "\r\n";
    }
    for (int k = 0; k < 5; ++k) {  // points and markers
      out += "pt";
      g.coord(out), g.coord(out);
      if (k % 2) out += " 1 0 3";
      out += "\r\n";
    }
    made += 100;
  }
  return out;
}

void run(const char* label, bool utf8, const std::string& text) {
  const std::string bytes = make_file(utf8, text);
  const auto path = std::filesystem::temp_directory_path() / "tx58-bench-reader-load.txt";
  const std::u16string name = path.u16string();
  if (!tx58::replace_file(name, bytes)) {
    std::printf("%s: cannot write %s\n", label, path.string().c_str());
    return;
  }
  double best = 1e9;
  int entities = 0;
  for (int round = 0; round < 5; ++round) {
    auto d = std::make_unique<TJGdata>();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = d->OpenTempFile(name);
    const auto t1 = std::chrono::steady_clock::now();
    if (!ok) std::printf("%s: OpenTempFile failed\n", label);
    entities = d->EntN;
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  std::error_code ec;
  if (!std::getenv("KEEP")) std::filesystem::remove(path, ec);
  const double mb = static_cast<double>(bytes.size()) / 1e6;
  std::printf("%-14s entities %d  %.1f MB  %.3f s  %.0f MB/s\n", label, entities, mb, best,
              mb / best);
}

}  // namespace

int main() {
  // "文字列" in CP932 and in UTF-8.
  run("ANSI (CP932)", false, "\x95\xB6\x8E\x9A\x97\xF1");
  run("UTF-8 + mark", true, "\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97");
  return 0;
}
