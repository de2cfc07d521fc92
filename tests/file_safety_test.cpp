// A failed save never loses or exposes the user's file: the old file stays as
// it was, no temporary is left, and only the dialog removes the old answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "endpoints/extract.h"
#include "exchange/jgdata.h"
#include "platform/file.h"
#include "tests/cli_support.h"
#include "tests/scratch.h"
#include "text/strings.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace tx58 {
namespace {

namespace fs = std::filesystem;
using testing_support::Outcome;
using testing_support::run;
using testing_support::ScratchDir;
using Lines = std::vector<std::u16string>;

std::string bytes_of(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// An input with lines, arcs and solids: an answer of a few hundred bytes.
const std::string kInput =
    "hq\r\nlg0\r\nly0\r\n 0 0 10 0\r\n 10 0 10 10\r\nci 0 0 5 0 90\r\nsl 0 0 1 0 1 1 0 1\r\n";

// The dialog's save of a loaded input: the extraction, then SaveTempFile.
bool dialog_save(const std::u16string& in, const std::u16string& out) {
  TJGdata jg;
  jg.OpenTempFile(in);
  jg.S_Init();
  return RunGaibuProc(jg, {}, out, {}).saved;
}

// The number of names of a file (MinGW's std::filesystem answers 1 always).
std::uintmax_t link_count(const fs::path& p) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(p.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok ? info.nNumberOfLinks : 0;
#else
  return fs::hard_link_count(p);
#endif
}

// Makes one step of every save fail until reset.
FileStep g_failing = FileStep::Write;
bool fail_step(FileStep s) { return s == g_failing; }
struct FaultAt {
  explicit FaultAt(FileStep s) {
    g_failing = s;
    set_file_fault_hook(fail_step);
  }
  ~FaultAt() { set_file_fault_hook(nullptr); }
  FaultAt(const FaultAt&) = delete;
  FaultAt& operator=(const FaultAt&) = delete;
};

struct StepCase {
  FileStep step;
  const char* why;
};
const StepCase kNewFileSteps[] = {
    {FileStep::Create, "the temporary file cannot be made"},
    {FileStep::Write, "a write fails (disk full)"},
    {FileStep::Flush, "the flush to disk fails"},
    {FileStep::Close, "closing fails"},
    {FileStep::Rename, "the rename fails"},
};
const StepCase kInPlaceSteps[] = {
    {FileStep::Open, "the file cannot be opened"},
    {FileStep::Write, "a write fails (disk full)"},
    {FileStep::Flush, "the flush to disk fails"},
    {FileStep::Close, "closing fails"},
};

// Every failing step of a save: the runner keeps FILE and OUT as they were,
// the dialog removes the old answer, and no temporary file is left.
TEST(FailedSave, RunnerKeepsEveryFileDialogRemovesTheOldAnswer) {
  ScratchDir dir;
  const fs::path in = dir.path() / "JWC_TEMP.TXT";
  const fs::path out = dir.path() / "answer.txt";
  const std::string old_out = "old answer\r\n";
  for (const auto& c : kNewFileSteps) {
    SCOPED_TRACE(c.why);
    put(in, kInput);
    put(out, old_out);
    {
      const FaultAt fault(c.step);
      const Outcome over = run({to_utf8(in.u16string())});
      EXPECT_EQ(over.rc, 1) << over.err;
      const Outcome to_out = run({"-o", to_utf8(out.u16string()), to_utf8(in.u16string())});
      EXPECT_EQ(to_out.rc, 1) << to_out.err;
      EXPECT_NE(to_out.err.find("cannot write"), std::string::npos) << to_out.err;
    }
    EXPECT_EQ(bytes_of(in), kInput);
    EXPECT_EQ(bytes_of(out), old_out);
    EXPECT_EQ(dir.entries(), (Lines{u"JWC_TEMP.TXT", u"answer.txt"}));
    {
      const FaultAt fault(c.step);
      EXPECT_FALSE(dialog_save(in.u16string(), in.u16string()));
    }
    // The host must not read its own selection back as the answer.
    EXPECT_EQ(dir.entries(), (Lines{u"answer.txt"}));
  }
  // Without a fault the same runs succeed: the faults made the difference.
  put(in, kInput);
  EXPECT_EQ(run({"-o", to_utf8(out.u16string()), to_utf8(in.u16string())}).rc, 0);
  EXPECT_NE(bytes_of(out), old_out);
  EXPECT_EQ(bytes_of(in), kInput);
}

// A file with a second name is written in place so that both names see the
// answer; a failure part-way puts the old bytes back.
TEST(FailedSave, HardLinkedFileWrittenInPlaceAndRestored) {
  ScratchDir dir;
  const fs::path in = dir.path() / "JWC_TEMP.TXT";
  const fs::path twin = dir.path() / "twin.txt";
  put(in, kInput);
  fs::create_hard_link(in, twin);
  for (const auto& c : kInPlaceSteps) {
    SCOPED_TRACE(c.why);
    const FaultAt fault(c.step);
    EXPECT_EQ(run({to_utf8(in.u16string())}).rc, 1);
    EXPECT_EQ(bytes_of(in), kInput);
    EXPECT_EQ(link_count(in), 2u);
    EXPECT_EQ(dir.entries(), (Lines{u"JWC_TEMP.TXT", u"twin.txt"}));
  }
  ASSERT_EQ(run({to_utf8(in.u16string())}).rc, 0);
  const std::string answer = bytes_of(in);
  EXPECT_NE(answer.find("pt "), std::string::npos);
  EXPECT_EQ(bytes_of(twin), answer);
  EXPECT_EQ(link_count(in), 2u);
  EXPECT_EQ(dir.entries(), (Lines{u"JWC_TEMP.TXT", u"twin.txt"}));
  // A shorter answer leaves no tail of the longer old bytes.
  ASSERT_TRUE(replace_file(in.u16string(), "hq\r\n"));
  EXPECT_EQ(bytes_of(twin), "hq\r\n");
}

// "/path/to/file" is a file, never an option, on Windows too.
TEST(RunnerArguments, SlashPathIsAFileNotAnOption) {
  ScratchDir dir;
  const std::string missing = "/no such folder/JWC_TEMP.TXT";
  const Outcome o = run({missing});
  EXPECT_EQ(o.rc, 1) << o.err;
  EXPECT_NE(o.err.find("cannot read"), std::string::npos) << o.err;
  const Outcome help_like = run({"/h"});
  EXPECT_EQ(help_like.rc, 1) << help_like.err;
}

#ifdef _WIN32

// A file another program still writes may hold half a selection: not read.
TEST(ReadShare, FileOpenForWritingIsNotRead) {
  ScratchDir dir;
  const fs::path in = dir.path() / "JWC_TEMP.TXT";
  put(in, kInput);
  const std::wstring name = in.wstring();
  const HANDLE writer = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  std::string bytes;
  EXPECT_FALSE(read_file_bytes(in.u16string(), bytes));
  EXPECT_FALSE(read_file_pieces(in.u16string(), 16, [](std::string_view) { return true; }));
  TJGdata jg;
  jg.OpenTempFile(in.u16string());
  EXPECT_EQ(jg.EntLineN, 0);
  const Outcome o = run({"-o", to_utf8((dir.path() / "out.txt").u16string()),
                                to_utf8(in.u16string())});
  EXPECT_EQ(o.rc, 1) << o.err;
  CloseHandle(writer);
  // Once the writer is done, the file reads.
  EXPECT_TRUE(read_file_bytes(in.u16string(), bytes));
  EXPECT_EQ(bytes, kInput);
}

// ReplaceFileW keeps what the old file carried: here its hidden attribute.
TEST(Replace, KeepsTheOldFilesAttributesAndRefusesReadOnly) {
  ScratchDir dir;
  const fs::path p = dir.path() / "JWC_TEMP.TXT";
  put(p, "old");
  const std::wstring name = p.wstring();
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(replace_file(p.u16string(), "new"));
  EXPECT_EQ(bytes_of(p), "new");
  EXPECT_TRUE(GetFileAttributesW(name.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(replace_file(p.u16string(), "newer"));
  EXPECT_EQ(bytes_of(p), "new");
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}

#else

// Runs fn in a child process, as the unprivileged user nobody when this
// process is root (CI is), so that permissions apply; its status.
int in_child(const std::function<int()>& fn, bool unprivileged) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(99);
    }
    _exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

void give_to_nobody(const fs::path& p) { ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0); }

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// The answer is no more readable than the selection was, and keeps its owner.
TEST(Replace, KeepsModeOwnerAndGroup) {
  ScratchDir dir;
  const fs::path p = dir.path() / "JWC_TEMP.TXT";
  for (const mode_t mode : {0600, 0640, 0604, 0444, 0755}) {
    SCOPED_TRACE(mode);
    put(p, "old");
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
    if (::geteuid() == 0) give_to_nobody(p);
    const struct stat before = [&] {
      struct stat st {};
      ::stat(p.c_str(), &st);
      return st;
    }();
    // Only root may replace a read-only file; then it stays read-only.
    const bool may_write = ::geteuid() == 0 || (mode & 0200);
    EXPECT_EQ(replace_file(p.u16string(), "new"), may_write);
    EXPECT_EQ(bytes_of(p), may_write ? "new" : "old");
    struct stat after {};
    ASSERT_EQ(::stat(p.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  }
  // A new file gets the usual permissions, not mkstemp's 0600.
  const fs::path fresh = dir.path() / "fresh.txt";
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(replace_file(fresh.u16string(), "x"));
  ::umask(mask);
  EXPECT_EQ(mode_of(fresh), 0644u);
}

// Run as an unprivileged user: a file it may not write is refused and left
// alone; a file it owns in a folder it may not write to is written in place.
TEST(Replace, AsAnUnprivilegedUser) {
  ScratchDir dir;
  const fs::path in = dir.path() / "JWC_TEMP.TXT";
  const fs::path out = dir.path() / "answer.txt";
  const bool root = ::geteuid() == 0;
  struct Case {
    mode_t in_mode, out_mode;
    bool use_out;   // -o OUT, else over FILE
    bool dir_open;  // the user may make files in the folder
    int want_rc;
    const char* why;
  };
  const Case cases[] = {
      {0444, 0644, false, true, 1, "a read-only FILE is not replaced, folder open"},
      {0644, 0444, true, true, 1, "a read-only OUT is not replaced, folder open"},
      {0444, 0644, false, false, 1, "a read-only FILE in a closed folder"},
      {0644, 0644, true, true, 0, "all open: OUT replaced"},
      {0644, 0644, false, false, 0, "the folder refuses new files: FILE is written in place"},
      {0644, 0600, true, false, 0, "the folder refuses new files: OUT is written in place"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    put(in, kInput);
    put(out, "old answer\r\n");
    ASSERT_EQ(::chmod(in.c_str(), c.in_mode), 0);
    ASSERT_EQ(::chmod(out.c_str(), c.out_mode), 0);
    if (root) {
      give_to_nobody(in);
      give_to_nobody(out);
      ASSERT_EQ(::chown(dir.path().c_str(), c.dir_open ? 65534 : 0, 0), 0);
    } else if (!c.dir_open) {
      ::chmod(dir.path().c_str(), 0555);
    }
    std::vector<std::string> args;
    if (c.use_out) args = {"-o", out.string(), in.string()};
    else args = {in.string()};
    const int status = in_child([&] { return run(args).rc; }, true);
    ::chmod(dir.path().c_str(), 0755);
    if (root) {
      ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
    }
    EXPECT_EQ(exit_code(status), c.want_rc);
    const fs::path& target = c.use_out ? out : in;
    if (c.want_rc == 0) {
      EXPECT_NE(bytes_of(target).find("pt "), std::string::npos);
    } else {
      EXPECT_EQ(bytes_of(target), c.use_out ? "old answer\r\n" : kInput);
    }
    if (c.use_out) {
      EXPECT_EQ(bytes_of(in), kInput);
    }
    EXPECT_EQ(mode_of(target), c.use_out ? c.out_mode : c.in_mode);
    EXPECT_EQ(dir.entries(), (Lines{u"JWC_TEMP.TXT", u"answer.txt"}));
  }
  // The dialog in the same closed folder: the host gets the answer, not its
  // own selection back.
  put(in, kInput);
  if (root) give_to_nobody(in);
  else ::chmod(dir.path().c_str(), 0555);
  const int status = in_child(
      [&] { return dialog_save(in.u16string(), in.u16string()) ? 0 : 1; }, true);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(exit_code(status), 0);
  EXPECT_NE(bytes_of(in).find("pt "), std::string::npos);
}

// A small file system that fills up while the answer is written.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    mnt_ = dir_.path() / "small";
    fs::create_directory(mnt_);
    if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "mounting a small tmpfs is refused here (" << std::strerror(errno) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
  }
  // An input of 1500 lines (about 24 KB) whose answer is larger (3000 points).
  static std::string big_input() {
    std::string s = "hq\r\n";
    for (int i = 0; i < 1500; ++i) {
      const std::string n = std::to_string(i);
      s.append(" ").append(n).append(" 0 ").append(n).append(" 1\r\n");
    }
    return s;
  }
  // Takes every free byte of the file system.
  void fill() {
    const int fd = ::open((mnt_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    for (std::size_t n = block.size(); n > 0;) {
      if (::write(fd, block.data(), n) < 0) n /= 2;
    }
    ::close(fd);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(mnt_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  ScratchDir dir_;
  fs::path mnt_;
  bool mounted_ = false;
};

TEST_F(FullDisk, RunnerKeepsFileAndOutputDialogRemovesItsAnswer) {
  const fs::path outside = dir_.path() / "JWC_TEMP.TXT";
  put(outside, big_input());
  const fs::path in = mnt_ / "JWC_TEMP.TXT";
  put(in, big_input());
  const fs::path out = mnt_ / "answer.txt";
  put(out, "old answer\r\n");
  fill();
  const Outcome to_out = run({"-o", out.string(), outside.string()});
  EXPECT_EQ(to_out.rc, 1) << to_out.err;
  EXPECT_EQ(bytes_of(out), "old answer\r\n");
  const Outcome over = run({in.string()});
  EXPECT_EQ(over.rc, 1) << over.err;
  EXPECT_EQ(bytes_of(in), big_input());
  EXPECT_EQ(names(), (std::vector<std::string>{"JWC_TEMP.TXT", "answer.txt", "filler"}));
  // The dialog removes the old answer instead.
  EXPECT_FALSE(dialog_save(in.u16string(), in.u16string()));
  EXPECT_EQ(names(), (std::vector<std::string>{"answer.txt", "filler"}));
}

// Written in place (a second name) on a full disk: the old bytes come back.
TEST_F(FullDisk, InPlaceWriteRestoresTheOldBytes) {
  const fs::path in = mnt_ / "JWC_TEMP.TXT";
  put(in, big_input());
  fs::create_hard_link(in, mnt_ / "twin.txt");
  fill();
  const Outcome over = run({in.string()});
  EXPECT_EQ(over.rc, 1) << over.err;
  EXPECT_EQ(bytes_of(in), big_input());
  EXPECT_EQ(bytes_of(mnt_ / "twin.txt"), big_input());
  EXPECT_EQ(names(), (std::vector<std::string>{"JWC_TEMP.TXT", "filler", "twin.txt"}));
}

// Killed while saving: the temporary file goes, the old file stays, and the
// process dies of the signal it got.
TEST(Signals, InterruptedSaveLeavesNoTemporaryFile) {
  struct Case {
    int sig;
    bool in_place;
  };
  const Case cases[] = {
      {SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGXFSZ, false},
      {SIGTERM, true}, {SIGINT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << strsignal(c.sig) << (c.in_place ? " in place" : ""));
    ScratchDir dir;
    const fs::path p = dir.path() / "out.txt";
    put(p, "old answer\r\n");
    if (c.in_place) fs::create_hard_link(p, dir.path() / "twin.txt");
    const int status = in_child(
        [&] {
          remove_partial_files_on_signals();
          int pieces = 0;
          replace_file(p.u16string(), [&](std::string& out) {
            out.assign(1 << 16, 'x');
            if (++pieces == 3) ::raise(c.sig);
            return pieces < 10;
          });
          return 0;  // not reached
        },
        false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.sig);
    EXPECT_EQ(bytes_of(p), "old answer\r\n");
    EXPECT_EQ(dir.entries(), c.in_place ? (Lines{u"out.txt", u"twin.txt"}) : Lines{u"out.txt"});
  }
}

// The file size limit, as the kernel enforces it: SIGXFSZ during a write.
TEST(Signals, FileSizeLimitLeavesNoTemporaryFile) {
  ScratchDir dir;
  const fs::path p = dir.path() / "out.txt";
  put(p, "old answer\r\n");
  const int status = in_child(
      [&] {
        remove_partial_files_on_signals();
        const rlimit lim{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        return replace_file(p.u16string(), std::string(1 << 20, 'x')) ? 0 : 1;
      },
      false);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(bytes_of(p), "old answer\r\n");
  EXPECT_EQ(dir.entries(), Lines{u"out.txt"});
}

#ifdef TX58_RUN
// The program itself, over a limit on file size: it dies of SIGXFSZ while
// saving, and its temporary file goes with it.
TEST(Signals, RunnerOverTheFileSizeLimit) {
  ScratchDir dir;
  const fs::path in = dir.path() / "JWC_TEMP.TXT";
  std::string input = "hq\r\n";
  for (int i = 0; i < 6000; ++i) {
    const std::string n = std::to_string(i);
    input.append(" ").append(n).append(" 0 ").append(n).append(" 1\r\n");
  }
  put(in, input);
  const int status = in_child(
      [&] {
        const rlimit lim{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        ::execl(TX58_RUN, TX58_RUN, "-q", in.c_str(), static_cast<char*>(nullptr));
        return 98;
      },
      false);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(bytes_of(in), input);
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
}
#endif

// Names that are not UTF-8 reach the file system byte for byte.
TEST(RunnerArguments, NonUtf8NamesAreUsedAsGiven) {
  ScratchDir dir;
  const std::string base = dir.path().string() + "/";
  const std::string in = base + "JWC_TEMP.TXT";
  put(in, kInput);
  struct Case {
    std::string name;
    const char* why;
  };
  const Case cases[] = {
      {"\x82\xa0.txt", "code page 932 bytes"},
      {"\xfe.txt", "a byte no encoding starts with"},
      {"a\xed\xa0\x80.txt", "an encoded surrogate"},
      {"\xc0\xaf.txt", "an overlong slash"},
      {"\xe3\x81\x82\x82.txt", "UTF-8 then a stray byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(native_path(path_from_arg(base + c.name)), base + c.name);
    const Outcome o = run({"-o", base + c.name, in});
    EXPECT_EQ(o.rc, 0) << o.err;
    struct stat st {};
    EXPECT_EQ(::stat((base + c.name).c_str(), &st), 0);
    EXPECT_NE(bytes_of(base + c.name).find("pt "), std::string::npos);
    ::unlink((base + c.name).c_str());
  }
  // Such a name read as FILE and written over.
  const std::string odd_in = base + "\x93\xfc\x97\xcd.txt";
  put(odd_in, kInput);
  const Outcome over = run({odd_in});
  EXPECT_EQ(over.rc, 0) << over.err;
  EXPECT_NE(bytes_of(odd_in).find("pt "), std::string::npos);
  // A missing odd name is not some other file that decodes the same way.
  put(base + "\xef\xbf\xbd.txt", kInput);
  EXPECT_EQ(run({base + "\xfe.txt"}).rc, 1);
  ASSERT_TRUE(SaveDatFile(from_utf8(base + "\xef\xbf\xbd.dat"), Settings{}));
  EXPECT_EQ(run({"--settings", base + "\xfe.dat", in}).rc, 2);
  EXPECT_EQ(bytes_of(base + "\xef\xbf\xbd.txt"), kInput);
  // Valid UTF-8 (Japanese included) is unchanged by the round trip.
  const std::string japanese = base + "端点 テスト.txt";
  EXPECT_EQ(path_from_arg(japanese), from_utf8(japanese));
}

#endif

}  // namespace
}  // namespace tx58
