// Replays a fuzz target without libFuzzer: every file of the folders given
// (and every file given) goes through LLVMFuzzerTestOneInput once, in name
// order. A broken rule aborts; the file at hand is named first. Exit status 0
// when all were replayed, 2 when a folder is missing or nothing was found.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::string current;  // the input being replayed, for the abort message

void on_abort(int sig) {
  std::fprintf(stderr, "replay: failed on %s\n", current.c_str());
  std::fflush(stderr);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Saved crashers sit beside a README; dot files keep empty folders in git.
bool is_input(const std::filesystem::path& p) {
  const std::string name = p.filename().string();
  return !name.empty() && name[0] != '.' && name.rfind("README", 0) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_regular_file(arg)) {
      inputs.push_back(arg);
      continue;
    }
    if (!std::filesystem::is_directory(arg)) {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(arg))
      if (e.is_regular_file() && is_input(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no input to replay\n");
    return 2;
  }
  std::signal(SIGABRT, on_abort);
  std::signal(SIGSEGV, on_abort);
  for (const auto& p : inputs) {
    current = p.string();
    std::ifstream in(p, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "replay: cannot read %s\n", current.c_str());
      return 2;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%lu inputs replayed\n", static_cast<unsigned long>(inputs.size()));
  return 0;
}
