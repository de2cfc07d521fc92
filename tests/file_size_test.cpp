// What a file's size tells the reservations made from it: a sparse file's
// holes are no records.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file.h"
#include "tests/cli_support.h"
#include "tests/scratch.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tx58 {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

TEST(StoredSize, APlainFileHoldsItsSize) {
  ScratchDir dir;
  const fs::path p = dir.path() / "a.txt";
  std::ofstream(p, std::ios::binary) << std::string(100000, 'x');
  EXPECT_EQ(file_size_of(p.u16string()), 100000u);
  EXPECT_LE(file_stored_size_of(p.u16string()), 100000u);
  EXPECT_GE(file_stored_size_of(p.u16string()), 90000u);
  EXPECT_EQ(file_stored_size_of(dir.file(u"missing.txt")), 0u);
}

#ifndef _WIN32
// A 20 GB file holding one line and then nothing but a hole: the streamed
// runner reserves for what the file holds, not for 20 GB of drawing.
TEST(StoredSize, SparseFileReservesForWhatItHolds) {
  ScratchDir dir;
  const fs::path in = dir.path() / "sparse.txt";
  std::ofstream(in, std::ios::binary) << " 0 0 10 0\r\n";
  fs::resize_file(in, std::uintmax_t{20} << 30);
  ASSERT_EQ(file_size_of(in.u16string()), std::uintmax_t{20} << 30);
  EXPECT_LE(file_stored_size_of(in.u16string()), 1u << 20);
  const fs::path out = dir.path() / "out.txt";
  // In a child whose peak is first brought down to what it holds (a child
  // starts with its parent's peak), the growth of the peak over the run.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", f);
      std::fclose(f);
    }
    struct rusage before {}, after {};
    ::getrusage(RUSAGE_SELF, &before);
    const int rc = testing_support::run({"-q", "-o", out.string(), in.string()}).rc;
    ::getrusage(RUSAGE_SELF, &after);
    // Reserving for 20 GB of input took 2.5 GB.
    _exit(rc != 0 ? 1 : after.ru_maxrss - before.ru_maxrss > 200 * 1024 ? 2 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the run failed, 2: it took over 200 MB";
  std::ifstream answer(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(answer)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("pt 10 0"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tx58
