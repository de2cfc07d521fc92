// The runner's command line: the input, cut at its NUL bytes, is the argument
// list, run in a scratch folder holding two small exchange files and a
// settings file. The exit status is 0, 1 or 2; a usage error prints one line
// and writes nothing; a failure changes no file, removes none and adds none;
// only files the arguments name are
// written, each a whole answer; nothing appears beside the folder. Arguments
// that could name a place outside the folder (a separator, "..", a drive or a
// device) are refused before the run.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/runner.h"
#include "tests/fuzz/fuzz_support.h"
#include "text/strings.h"

namespace {

using namespace tx58;
using tx58::fuzz::Scratch;

// The folder as each run finds it: code page 932 with a Japanese layer name,
// UTF-8 with a mark and "bz", and settings that choose markers.
const std::map<std::string, std::string> kFiles = {
    {"a.txt",
     "hn 0 0 100 100\r\nlg2\r\nly5\r\nlyn\x92\xca\x82\xe8\x90\x63\r\nlw1\r\n0 0 10 0\r\n"
     "10 0 10 10\r\nci 10 10 5 0 90 1 0\r\nsl 20 0 30 0 30 10\r\n"},
    {"u.txt",
     "\xEF\xBB\xBF"
     "bz\r\nlc3\r\n0 0 5 5\r\nsc 80 0 5 1 0 0 1.5 0\r\nso 100 0 5 1 0 0 1 2\r\n"},
    {"s.dat", "10\r\n20\r\n1\r\n0\r\n1\r\n1\r\n0\r\n1\r\n1\r\n1\r\n3\r\n2.5\r\n12\r\n"},
};

constexpr std::size_t kMaxArgs = 16;

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Only plain names in the folder: no separator, no drive or stream, no "..",
// and none of Windows' device names (refused anywhere in an argument, since
// an option may carry its value glued to it).
bool stays_inside(std::string_view arg) {
  if (arg.find_first_of("/\\:") != std::string_view::npos) return false;
  if (arg.find("..") != std::string_view::npos) return false;
  const std::string a = lower(arg);
  for (const char* device : {"con", "nul", "aux", "prn", "com", "lpt"})
    if (a.find(device) != std::string::npos) return false;
  return true;
}

std::map<std::string, std::string> contents(const Scratch& scratch) {
  std::map<std::string, std::string> out;
  for (const auto& name : scratch.entries()) {
    const auto p = scratch.path(name);
    TX58_FUZZ_CHECK(std::filesystem::is_regular_file(p));
    out[name] = fuzz::read_bytes(p);
  }
  return out;
}

// Text as both sides compare it: case folded (so may a file system), bytes
// that are not UTF-8 as U+FFFD (as a Windows name would have them).
std::string comparable(std::string_view s) { return lower(to_utf8(from_utf8(s))); }

// A name the arguments spell.
bool named(const std::string& name, const std::vector<std::string>& args) {
  const std::string n = comparable(name);
  for (std::size_t i = 1; i < args.size(); ++i)
    if (comparable(args[i]).find(n) != std::string::npos) return true;
  return false;
}

// Puts the working folder back however the run ends.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& dir) : was_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() { std::filesystem::current_path(was_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path was_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::as_text(data, size);
  std::vector<std::string> args = {"tx58-run"};
  for (std::size_t start = 0; start <= bytes.size();) {
    const std::size_t nul = std::min(bytes.find('\0', start), bytes.size());
    args.emplace_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  if (args.size() > kMaxArgs) return -1;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!stays_inside(args[i])) return -1;

  static const Scratch scratch("runner");
  scratch.clear();
  for (const auto& [name, text] : kFiles) fuzz::write_bytes(scratch.path(name), text);
  const auto before = contents(scratch);

  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int rc = -1;
  {
    const InFolder in(scratch.dir());
    rc = run_cli(static_cast<int>(args.size()), argv.data(), out, err);
    TX58_FUZZ_CHECK(std::filesystem::equivalent(std::filesystem::current_path(), scratch.dir()));
  }
  TX58_FUZZ_CHECK(rc == 0 || rc == 1 || rc == 2);
  TX58_FUZZ_CHECK(Scratch::names_in(scratch.root()) == std::vector<std::string>{"work"});
  const auto after = contents(scratch);
  const std::string e = err.str();

  if (rc == 2) {
    TX58_FUZZ_CHECK(e.starts_with("tx58-run: ") && e.ends_with('\n'));
    TX58_FUZZ_CHECK(std::count(e.begin(), e.end(), '\n') == 1 && e.find('\r') == e.npos);
    TX58_FUZZ_CHECK(out.str().empty());
    TX58_FUZZ_CHECK(after == before);
    return 0;
  }
  for (const auto& [name, text] : after) {
    const auto was = before.find(name);
    if (was != before.end() && was->second == text) continue;
    // Written: never on a failure, only where the arguments said, and whole.
    TX58_FUZZ_CHECK(rc == 0);
    TX58_FUZZ_CHECK(named(name, args));
    fuzz::check_line_breaks_and_numbers(text);
  }
  // The runner keeps every file, also after a failed save.
  for (const auto& [name, text] : before) TX58_FUZZ_CHECK(after.contains(name));
  if (rc == 1) TX58_FUZZ_CHECK(!e.empty() && e.ends_with('\n'));
  return 0;
}
