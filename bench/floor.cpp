// The floor a run of the runner is measured against: read the file, split it
// into lines and fields, and parse every field that is a number, on one core
// and with nothing kept. Whatever the runner does beyond this (rules, end
// points, the answer) has to hide behind it.
//   bench-floor FILE
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench-floor FILE\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[1], "rb");
  if (!f) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string bytes;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
  std::fclose(f);

  std::size_t lines = 0, numbers = 0;
  double sum = 0;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lines;
    while (!line.empty()) {
      const std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t stop = line.find_first_of(" \t");
      const std::string_view field = line.substr(0, stop);
      line.remove_prefix(field.size());
      double v = 0;
      const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
      if (r.ec == std::errc() && r.ptr == field.data() + field.size()) {
        sum += v;
        ++numbers;
      }
    }
  }
  std::printf("%zu lines, %zu numbers, sum %.17g\n", lines, numbers, sum);
  return 0;
}
