// What the fuzz targets share: a scratch folder of their own, whole-file
// reads and writes, and checks that abort, so that libFuzzer and the replay
// program alike stop at the first broken rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

// Stops the run: the input at hand breaks a rule.
#define TX58_FUZZ_CHECK(cond)                                     \
  do {                                                            \
    if (!(cond)) ::tx58::fuzz::broken(#cond, __FILE__, __LINE__); \
  } while (false)

namespace tx58::fuzz {

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
  std::fflush(stderr);
  std::abort();
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return size ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
}

inline std::string read_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  TX58_FUZZ_CHECK(in.good());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  TX58_FUZZ_CHECK(out.good());
}

// One folder per process and target under the temporary folder: root/work,
// where work is the folder the target uses and root holds nothing else, so
// that a write beside work shows. Removed when the process ends normally.
class Scratch {
 public:
  explicit Scratch(std::string_view target) {
#ifdef _WIN32
    const int pid = _getpid();
#else
    const int pid = static_cast<int>(getpid());
#endif
    root_ = std::filesystem::temp_directory_path() /
            ("tx58-fuzz-" + std::string(target) + "-" + std::to_string(pid));
    dir_ = root_ / "work";
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    std::filesystem::create_directories(dir_);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& dir() const { return dir_; }
  // A name in the folder, UTF-8 (on Linux any bytes, as the file system has them).
  std::filesystem::path path(std::string_view name) const {
#ifdef _WIN32
    return dir_ / std::u8string(name.begin(), name.end());
#else
    return dir_ / name;
#endif
  }
  // Full path of a file in the folder, as the library takes it.
  std::u16string file(std::string_view name) const { return path(name).u16string(); }

  // Empties the folder for the next input.
  void clear() const {
    for (const auto& name : entries()) std::filesystem::remove_all(path(name));
    TX58_FUZZ_CHECK(entries().empty());
  }

  // Names in the folder as path() takes them, sorted.
  std::vector<std::string> entries() const { return names_in(dir_); }
  static std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::u8string name = e.path().filename().u8string();
      out.emplace_back(name.begin(), name.end());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path root_, dir_;
};

// The rules every answer file keeps: lines ended by CR LF alone, no NUL, and
// no number the host could not read back.
inline void check_line_breaks_and_numbers(std::string_view bytes) {
  TX58_FUZZ_CHECK(bytes.find('\0') == std::string_view::npos);
  TX58_FUZZ_CHECK(bytes.size() >= 2 && bytes.substr(bytes.size() - 2) == "\r\n");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') TX58_FUZZ_CHECK(i + 1 < bytes.size() && bytes[i + 1] == '\n');
    if (bytes[i] == '\n') TX58_FUZZ_CHECK(i > 0 && bytes[i - 1] == '\r');
  }
  std::string lower(bytes);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  TX58_FUZZ_CHECK(lower.find("nan") == std::string::npos);
  TX58_FUZZ_CHECK(lower.find("inf") == std::string::npos);
}

// The lines of an answer that passed check_line_breaks_and_numbers.
inline std::vector<std::string_view> crlf_lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = bytes.find("\r\n", start)) != std::string_view::npos; start = at + 2)
    lines.push_back(bytes.substr(start, at - start));
  return lines;
}

}  // namespace tx58::fuzz
