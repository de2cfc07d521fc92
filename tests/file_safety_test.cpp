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
#include <sys/xattr.h>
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

#ifdef _WIN32
bool under_wine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Runs a shell command of Wine's host in the folder dir and waits for it: a
// host program's end is not seen by Wine, so it leaves a mark when done.
bool host_shell(const fs::path& dir, const std::string& command) {
  const fs::path done = dir / ".tx58-done";
  std::wstring cmd =
      L"Z:\\bin\\sh -c \"" + wide_string(from_utf8(command)) + L" ; touch .tx58-done\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      dir.wstring().c_str(), &si, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  for (int i = 0; i < 1000 && !fs::exists(done); ++i) Sleep(10);
  std::error_code ec;
  return fs::remove(done, ec);
}

// A symbolic link at in the folder dir leading to to (forward slashes, relative).
// Wine answers CreateSymbolicLinkW without making one and shows its host's
// links as the files they lead to (and one that leads nowhere as nothing), so
// there the host's ln makes it; Windows makes it where the user may
// (developer mode).
bool make_link(const fs::path& dir, const std::string& to, const std::string& at, bool folder) {
  if (under_wine()) return host_shell(dir, "ln -s '" + to + "' '" + at + "'");
  std::wstring target = fs::path(to).make_preferred().wstring();
  const DWORD flags = 0x2 /* SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE */ |
                      (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  return CreateSymbolicLinkW((dir / at).wstring().c_str(), target.c_str(), flags) != 0;
}

// Removes a link made by make_link, never what it leads to.
void remove_link(const fs::path& dir, const std::string& at) {
  if (under_wine()) {
    host_shell(dir, "rm -f '" + at + "'");
  } else {
    RemoveDirectoryW((dir / at).wstring().c_str()) || DeleteFileW((dir / at).wstring().c_str());
  }
}

// The volume and index of the file a name leads to; 0 when it cannot be opened.
std::uint64_t identity(const fs::path& p) {
  const HANDLE h = CreateFileW(p.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, &info);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok ? (std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow) ^
                  (std::uint64_t{info.dwVolumeSerialNumber} << 20)
            : 0;
}

#endif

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

// The picture, the answer and FILE are three files: two names of one file,
// however spelled or linked, are refused before anything is written.
TEST(SameFile, TwoNamesOfOneFileAreRefused) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  const fs::path out = dir.path() / "out.txt";
  fs::create_directory(dir.path() / "sub");
  const std::string a = in.string();
  const std::string twin = (dir.path() / "twin.txt").string();
  const std::string dotted = (dir.path() / "sub" / ".." / "a.txt").string();
  const std::string new_out = (dir.path() / "sub" / ".." / "out.txt").string();
  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  std::vector<Case> cases = {
      {{"--preview", dotted}, "the picture over FILE through a folder and back"},
      {{"--preview", twin}, "the picture over FILE's other name (hard link)"},
      {{"-o", dotted}, "the answer named as FILE by another spelling"},
      {{"-o", twin}, "the answer over FILE's other name"},
      {{"-o", out.string(), "--preview", new_out}, "picture and answer one new file"},
#ifdef _WIN32
      {{"--preview", (dir.path() / "A.TXT").string()}, "another case"},
      {{"--preview", a + "."}, "a trailing dot"},
      {{"--preview", a + " "}, "a trailing space"},
      {{"-o", (dir.path() / "A.txt").generic_string()}, "forward slashes"},
      {{"-o", out.string(), "--preview", (dir.path() / "OUT.TXT").string()},
       "a new file in another case"},
      {{"-o", out.string(), "--preview", "\\\\?\\" + out.string()},
       "a new file, once in the \\\\?\\ form"},
#else
      {{"--preview", (dir.path() / "link.txt").string()}, "the picture over FILE's link"},
      {{"-o", (dir.path() / "link.txt").string()}, "the answer over FILE's link"},
      {{"-o", out.string(), "--preview", (dir.path() / "here.lnk" / "out.txt").string()},
       "picture and answer one new file, one name through a folder link"},
#endif
  };
  // Links to folders are made once and left alone by the clearing: Wine
  // takes its host's link to a folder for the folder itself.
#ifdef _WIN32
  const bool linked = make_link(dir.path(), "sub", "here.lnk", true);
  cases.push_back({{"-o", (dir.path() / "sub" / "out.txt").string(), "--preview",
                    (dir.path() / "here.lnk" / "out.txt").string()},
                   "a new file, once through a folder link"});
  if (!linked) cases.pop_back();
#else
  fs::create_directory_symlink(".", dir.path() / "here.lnk");
#endif
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    for (const auto& e : fs::directory_iterator(dir.path())) {
      if (e.path().filename() != "here.lnk" && e.path().filename() != "sub") fs::remove_all(e.path());
    }
    for (const auto& e : fs::directory_iterator(dir.path() / "sub")) fs::remove_all(e.path());
    put(in, kInput);
    fs::create_directory(dir.path() / "sub");
    fs::create_hard_link(in, dir.path() / "twin.txt");
#ifdef _WIN32
#else
    fs::create_symlink("a.txt", dir.path() / "link.txt");
#endif
    const auto before = dir.entries();
    auto args = c.args;
    args.push_back(a);
    const Outcome o = run(args);
    EXPECT_EQ(o.rc, 2) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(bytes_of(in), kInput);
    EXPECT_EQ(dir.entries(), before);
  }
  // Different files under like names are no such case.
  put(in, kInput);
  const Outcome ok = run({"-q", "-o", out.string(), "--preview", (dir.path() / "a.svg").string(), a});
  EXPECT_EQ(ok.rc, 0) << ok.err;
#ifdef _WIN32
  if (linked) remove_link(dir.path(), "here.lnk");
#endif
}

// Any name the file system takes can be written: the temporary beside it has
// a short name of its own (83 Japanese characters are 249 bytes in UTF-8).
TEST(LongNames, LongestNamesAreWritten) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  put(in, kInput);
  std::u16string leaf;
  for (int i = 0; i < 83; ++i) leaf += u'あ';
  leaf += u".txt";
  const fs::path out = dir.path() / fs::path(leaf);
  const Outcome o = run({"-q", "-o", to_utf8(out.u16string()), in.string()});
  EXPECT_EQ(o.rc, 0) << o.err;
  EXPECT_NE(bytes_of(out).find("pt "), std::string::npos);
  EXPECT_EQ(dir.entries(), (Lines{u"a.txt", leaf}));
}

// A folder path far beyond MAX_PATH (260) reads and writes, over FILE and to OUT.
TEST(LongNames, DeepFoldersAreWritten) {
  ScratchDir dir;
  fs::path deep = dir.path();
  for (int i = 0; i < 8; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const fs::path in = deep / "JWC_TEMP.TXT";
  ASSERT_TRUE(replace_file(in.u16string(), kInput));
  EXPECT_GT(in.u16string().size(), 330u);
  const Outcome to_out = run({"-q", "-o", to_utf8((deep / "out.txt").u16string()),
                              to_utf8(in.u16string())});
  EXPECT_EQ(to_out.rc, 0) << to_out.err;
  const Outcome over = run({"-q", to_utf8(in.u16string())});
  EXPECT_EQ(over.rc, 0) << over.err;
  std::string answer, out;
  ASSERT_TRUE(read_file_bytes(in.u16string(), answer));
  ASSERT_TRUE(read_file_bytes((deep / "out.txt").u16string(), out));
  EXPECT_NE(answer.find("pt "), std::string::npos);
  EXPECT_EQ(answer, out);
  EXPECT_TRUE(FileThere(in.u16string()));
  EXPECT_TRUE(FileRemove((deep / "out.txt").u16string()));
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

// This program started again as the child of a console test, in a console of
// its own: it saves over the file TX58_SAVE_CHILD names and never returns
// from the save. Part-way, with the console handler, it raises Ctrl+C on its
// console ("c"), or it is ended by TerminateProcess ("kill"). Ctrl+Break, a
// closed console, log-off and shut-down reach the same handler; Wine 8 hands
// a program no Ctrl+Break it raises itself.
const bool g_save_child = [] {
  wchar_t spec[1024];
  const DWORD n = GetEnvironmentVariableW(L"TX58_SAVE_CHILD", spec, 1024);
  if (n == 0 || n >= 1024) return false;
  const std::wstring s(spec, n);
  const auto bar = s.find(L'|');
  const std::wstring mode = s.substr(0, bar);
  const std::u16string path(s.begin() + static_cast<std::ptrdiff_t>(bar) + 1, s.end());
  if (mode != L"kill") remove_partial_files_on_signals();
  int pieces = 0;
  replace_file(path, [&](std::string& out) {
    out.assign(1 << 16, 'x');
    if (++pieces == 3) {
      if (mode == L"c") GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      else TerminateProcess(GetCurrentProcess(), 9);
      Sleep(20000);  // the handler ends the process meanwhile
      ExitProcess(97);
    }
    return true;
  });
  ExitProcess(96);
}();

// Runs this program as a save child (see above) over path; its exit code.
DWORD save_child(const std::wstring& mode, const fs::path& path) {
  SetEnvironmentVariableW(L"TX58_SAVE_CHILD", (mode + L"|" + path.wstring()).c_str());
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring line = L"\"" + std::wstring(self) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const BOOL made = CreateProcessW(self, line.data(), nullptr, nullptr, FALSE,
                                   CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"TX58_SAVE_CHILD", nullptr);
  if (!made) return 0xFFFFFFFF;
  DWORD code = 0xFFFFFFFE;
  if (WaitForSingleObject(pi.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 95);
  WaitForSingleObject(pi.hProcess, 5000);
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Ctrl+C (as Ctrl+Break, a closed console, log-off, shut-down) during a save:
// the handler removes the temporary or puts the old bytes back, then the
// process ends as the system ends it. Ended from outside without a word, the
// temporary still goes: it is marked for deletion until whole.
TEST(ConsoleEvents, InterruptedSaveLeavesTheFileWhole) {
  struct Case {
    const wchar_t* mode;
    bool in_place;
    DWORD code;
  };
  const Case cases[] = {
      {L"c", false, STATUS_CONTROL_C_EXIT},
      {L"c", true, STATUS_CONTROL_C_EXIT},
      {L"kill", false, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << to_utf8(std::u16string(c.mode, c.mode + wcslen(c.mode)))
                                    << (c.in_place ? " in place" : ""));
    ScratchDir dir;
    const fs::path p = dir.path() / "out.txt";
    put(p, "old answer\r\n");
    if (c.in_place) fs::create_hard_link(p, dir.path() / "twin.txt");
    EXPECT_EQ(save_child(c.mode, p), c.code);
    EXPECT_TRUE(bytes_of(p) == "old answer\r\n") << bytes_of(p).size() << " bytes";
    EXPECT_EQ(dir.entries(), c.in_place ? (Lines{u"out.txt", u"twin.txt"}) : Lines{u"out.txt"});
  }
}

// Devices are no files to replace: refused, whatever stands behind them.
TEST(Replace, DevicesAreRefused) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  put(in, kInput);
  for (const char* name : {"NUL", "CON", "CONOUT$", "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(replace_file(from_utf8(name), "x"));
    const Outcome o = run({"-q", "-o", name, in.string()});
    EXPECT_EQ(o.rc, 1) << o.err;
  }
  EXPECT_EQ(bytes_of(in), kInput);
  EXPECT_EQ(dir.entries(), Lines{u"a.txt"});
}

// A symbolic FILE or OUT keeps its link and the file it leads to gets the
// answer; a link that leads nowhere is refused with nothing made, or (where
// the system makes a file through it) gets its target made. Never is the
// link replaced by a file or the file it leads to deleted.
TEST(Links, LinkedFileAndOutputKeepTheirLinks) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  put(in, kInput);
  fs::create_directory(dir.path() / "sub");
  put(dir.path() / "sub" / "in.txt", kInput);
  put(dir.path() / "b.txt", "old answer\r\n");
  if (!make_link(dir.path(), "sub/in.txt", "l.txt", false)) {
    GTEST_SKIP() << "this user may make no symbolic link";
  }
  ASSERT_TRUE(make_link(dir.path(), "b.txt", "o.txt", false));
  ASSERT_TRUE(make_link(dir.path(), "nothere.txt", "d.txt", false));
  ASSERT_EQ(identity(dir.path() / "l.txt"), identity(dir.path() / "sub" / "in.txt"));
  ASSERT_EQ(identity(dir.path() / "o.txt"), identity(dir.path() / "b.txt"));

  EXPECT_EQ(run({"-q", (dir.path() / "l.txt").string()}).rc, 0);
  EXPECT_NE(bytes_of(dir.path() / "sub" / "in.txt").find("pt "), std::string::npos);
  EXPECT_EQ(identity(dir.path() / "l.txt"), identity(dir.path() / "sub" / "in.txt"));

  EXPECT_EQ(run({"-q", "-o", (dir.path() / "o.txt").string(), in.string()}).rc, 0);
  EXPECT_NE(bytes_of(dir.path() / "b.txt").find("pt "), std::string::npos);
  EXPECT_EQ(identity(dir.path() / "o.txt"), identity(dir.path() / "b.txt"));

  const int rc = run({"-q", "-o", (dir.path() / "d.txt").string(), in.string()}).rc;
  if (rc == 0) {  // made through the link
    EXPECT_NE(bytes_of(dir.path() / "nothere.txt").find("pt "), std::string::npos);
    EXPECT_EQ(identity(dir.path() / "d.txt"), identity(dir.path() / "nothere.txt"));
  } else {
    EXPECT_EQ(rc, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "nothere.txt"));
    EXPECT_FALSE(FileThere((dir.path() / "d.txt").u16string()));  // still no file: the link
  }
  EXPECT_EQ(bytes_of(in), kInput);
  auto names = dir.entries();
  std::erase(names, u"d.txt");  // Wine shows a link that leads nowhere as nothing
  EXPECT_EQ(names, (Lines{u"a.txt", u"b.txt", u"l.txt", u"o.txt", u"sub"}));
  for (const char* link : {"d.txt", "l.txt", "o.txt"}) remove_link(dir.path(), link);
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

// An access control list as the kernel keeps it (system.posix_acl_access):
// the owner rw, user 65534 r, the owning group nothing, mask r, others nothing.
std::string acl_owner_and_nobody() {
  std::string blob;
  const auto put_le = [&blob](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) blob += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put_le(2, 4);  // version
  const std::uint32_t none = 0xFFFFFFFF;
  const std::uint32_t entries[][3] = {
      {0x01, 6, none}, {0x02, 4, 65534}, {0x04, 0, none}, {0x10, 4, none}, {0x20, 0, none}};
  for (const auto& e : entries) {
    put_le(e[0], 2);
    put_le(e[1], 2);
    put_le(e[2], 4);
  }
  return blob;
}

std::string attribute_of(const fs::path& p, const char* key) {
  std::string v(4096, '\0');
  const ssize_t n = ::getxattr(p.c_str(), key, v.data(), v.size());
  return n < 0 ? std::string("(none)") : v.substr(0, static_cast<std::size_t>(n));
}

// Can user uid of group gid read p?
bool readable_by(const fs::path& p, uid_t uid, gid_t gid) {
  return exit_code(in_child(
             [&] {
               if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
                 return 99;
               }
               const int fd = ::open(p.c_str(), O_RDONLY);
               if (fd >= 0) ::close(fd);
               return fd >= 0 ? 0 : 1;
             },
             false)) == 0;
}

// A replaced file keeps its access control list and its other extended
// attributes: the user named in the list still reads it, its group still not.
TEST(Replace, KeepsAccessControlListAndAttributes) {
  ScratchDir dir;
  const fs::path p = dir.path() / "JWC_TEMP.TXT";
  put(p, kInput);
  const std::string acl = acl_owner_and_nobody();
  ASSERT_EQ(::setxattr(p.c_str(), "user.origin", "host", 4, 0), 0) << std::strerror(errno);
  ASSERT_EQ(::setxattr(p.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
      << std::strerror(errno);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(p.c_str(), 0, 4321), 0);
  }
  const mode_t mode = mode_of(p);
  ASSERT_EQ(run({"-q", p.string()}).rc, 0);
  EXPECT_NE(bytes_of(p).find("pt "), std::string::npos);
  EXPECT_EQ(attribute_of(p, "user.origin"), "host");
  EXPECT_EQ(attribute_of(p, "system.posix_acl_access"), acl);
  EXPECT_EQ(mode_of(p), mode);
  EXPECT_EQ(dir.entries(), Lines{u"JWC_TEMP.TXT"});
  if (root) {
    EXPECT_TRUE(readable_by(p, 65534, 65534));   // the named user
    EXPECT_FALSE(readable_by(p, 12345, 4321));   // the owning group, left out
  }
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
      {SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},    {SIGXFSZ, false},
      {SIGQUIT, false}, {SIGPIPE, false}, {SIGUSR1, false},   {SIGUSR2, false},
      {SIGALRM, false}, {SIGXCPU, false}, {SIGVTALRM, false}, {SIGPROF, false},
      {SIGABRT, false}, {SIGRTMIN, false}, {SIGRTMAX, false},
      {SIGTERM, true},  {SIGINT, true},   {SIGQUIT, true},    {SIGPIPE, true},
      {SIGUSR1, true},  {SIGALRM, true},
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

// SIGKILL cannot be caught: the answer is written into a file without a name
// until it is whole, so that nothing is left beside the old file.
TEST(Signals, KilledSaveLeavesNoTemporaryFile) {
  ScratchDir dir;
  const fs::path p = dir.path() / "out.txt";
  put(p, "old answer\r\n");
  const int status = in_child(
      [&] {
        int pieces = 0;
        replace_file(p.u16string(), [&](std::string& out) {
          out.assign(1 << 16, 'x');
          if (++pieces == 3) ::raise(SIGKILL);
          return pieces < 10;
        });
        return 0;  // not reached
      },
      false);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(bytes_of(p), "old answer\r\n");
  EXPECT_EQ(dir.entries(), Lines{u"out.txt"});
}

// A signal someone else catches (a sanitizer, a caller) keeps its handler,
// and an ignored one stays ignored.
TEST(Signals, HandlersOfOthersAreKept) {
  const int status = in_child(
      [] {
        ::signal(SIGUSR1, SIG_IGN);
        ::signal(SIGUSR2, +[](int) {});
        remove_partial_files_on_signals();
        struct sigaction usr1 {}, usr2 {}, quit {};
        ::sigaction(SIGUSR1, nullptr, &usr1);
        ::sigaction(SIGUSR2, nullptr, &usr2);
        ::sigaction(SIGQUIT, nullptr, &quit);
        const bool ours = quit.sa_handler != SIG_DFL && quit.sa_handler != SIG_IGN;
        return usr1.sa_handler == SIG_IGN && usr2.sa_handler != quit.sa_handler && ours ? 0 : 1;
      },
      false);
  EXPECT_EQ(exit_code(status), 0);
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

// An input whose answer is a few hundred kilobytes: more than a pipe holds.
std::string many_lines() {
  std::string input = "hq\r\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string n = std::to_string(i);
    input.append(" ").append(n).append(" 0 ").append(n).append(" 1\r\n");
  }
  return input;
}

// tx58-run with args, its standard output and error going to out and err
// (-1: this process's own); the status waitpid gives.
int run_program(const std::vector<std::string>& args, int out, int err) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (out >= 0) ::dup2(out, STDOUT_FILENO);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(TX58_RUN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TX58_RUN, argv.data());
    _exit(98);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A pipe whose reader has already gone.
struct ClosedPipe {
  int fds[2] = {-1, -1};
  ClosedPipe() {
    if (::pipe(fds) == 0) ::close(fds[0]);
  }
  ~ClosedPipe() { ::close(fds[1]); }
  int writer() const { return fds[1]; }
};

// "tx58-run -v -o out.txt big.txt 2>&1 | true": the stage texts meet a pipe
// whose reader has gone; SIGPIPE ends the run, and OUT stays as it was.
TEST(Signals, RunnerWhoseErrorPipeCloses) {
  ScratchDir dir;
  const fs::path in = dir.path() / "big.txt";
  const fs::path out = dir.path() / "out.txt";
  put(in, many_lines());
  put(out, "old answer\r\n");
  const ClosedPipe pipe;
  const int status = run_program({"-v", "-o", out.string(), in.string()}, pipe.writer(),
                                 pipe.writer());
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGPIPE);
  EXPECT_EQ(bytes_of(out), "old answer\r\n");
  EXPECT_EQ(dir.entries(), (Lines{u"big.txt", u"out.txt"}));
}

// "-o -" streams the answer to standard output, byte for byte what a file
// gets; a reader that goes ends the run with status 1, not a signal.
TEST(StandardOutput, AnswerStreamsAndABrokenPipeIsStatusOne) {
  ScratchDir dir;
  const fs::path in = dir.path() / "big.txt";
  const fs::path file = dir.path() / "file.txt";
  const fs::path piped = dir.path() / "piped.txt";
  put(in, many_lines());
  ASSERT_EQ(exit_code(run_program({"-q", "-o", file.string(), in.string()}, -1, -1)), 0);
  {
    const int fd = ::open(piped.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(exit_code(run_program({"-q", "-o", "-", in.string()}, fd, -1)), 0);
    ::close(fd);
  }
  EXPECT_EQ(bytes_of(piped), bytes_of(file));
  EXPECT_GT(bytes_of(file).size(), std::size_t{1} << 17);
  const ClosedPipe pipe;
  const int status = run_program({"-q", "-o", "-", in.string()}, pipe.writer(), -1);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(bytes_of(in), many_lines());
  EXPECT_EQ(dir.entries(), (Lines{u"big.txt", u"file.txt", u"piped.txt"}));
}

// "/dev/stdout" and its kin lead through /proc to whatever the shell opened:
// refused, and a log appended to keeps its lines.
TEST(StandardOutput, DevStdoutIsRefusedAndTheLogKept) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  const fs::path log = dir.path() / "log.txt";
  put(in, kInput);
  put(log, "line 1\n");
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    for (const char* option : {"-o", "--preview"}) {
      SCOPED_TRACE(testing::Message() << option << ' ' << name);
      const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      const int status = run_program({"-q", option, name, in.string()}, fd, -1);
      ::close(fd);
      EXPECT_EQ(exit_code(status), 1);
      EXPECT_EQ(bytes_of(log), "line 1\n");
      EXPECT_EQ(bytes_of(in), kInput);
      EXPECT_EQ(dir.entries(), (Lines{u"a.txt", u"log.txt"}));
    }
  }
  // "-o -" with standard output on FILE itself is refused too.
  const int fd = ::open(in.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(exit_code(run_program({"-q", "-o", "-", in.string()}, fd, -1)), 2);
  ::close(fd);
  EXPECT_EQ(bytes_of(in), kInput);
}

// Names through /proc are refused wherever on the way /proc comes, also where
// they lead back to an ordinary folder.
TEST(StandardOutput, NamesThroughProcAreRefused) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  put(in, kInput);
  fs::create_symlink("/proc/self/root" + dir.path().string(), dir.path() / "via.lnk");
  const std::string names[] = {
      "/proc/self/root" + (dir.path() / "o.txt").string(),
      (dir.path() / "via.lnk" / "o.txt").string(),
      "/proc/self/cwd/tx58-proc-o.txt",
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const Outcome o = run({"-q", "-o", name, in.string()});
    EXPECT_EQ(o.rc, 1) << o.err;
    EXPECT_EQ(dir.entries(), (Lines{u"a.txt", u"via.lnk"}));
    EXPECT_FALSE(fs::exists("tx58-proc-o.txt"));
  }
  EXPECT_EQ(bytes_of(in), kInput);
}

// Links as Debian's default fs.protected_symlinks lets the kernel follow them,
// whatever this machine's own setting: a link in a sticky folder anybody may
// write, owned by neither that folder's owner nor the user who runs us, is
// refused with nothing touched, as a shell's "> /tmp/out.txt" through it is.
// A dangling link's target is made only where that user may make files.
TEST(Links, PlantedLinksInSharedFoldersAreRefused) {
  const bool root = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534, kOther = 12345, kRoot = 0;
  struct Case {
    mode_t shared_mode;
    uid_t shared_owner, link_owner, runner;
    std::string link, to;  // the link in the shared folder, and where it leads
    int want_rc;
    const char* why;
  };
  const Case cases[] = {
      {01777, kRoot, kNobody, kRoot, "out.txt", "../precious.txt", 1,
       "root follows nobody's link in a /tmp-like folder: refused"},
      {01777, kRoot, kRoot, kRoot, "out.txt", "../precious.txt", 0, "root's own link"},
      {01777, kRoot, kOther, kNobody, "out.txt", "../precious.txt", 1,
       "another user's link, neither ours nor the folder owner's"},
      {01777, kRoot, kNobody, kNobody, "out.txt", "../precious.txt", 0, "our own link"},
      {01777, kOther, kOther, kNobody, "out.txt", "../precious.txt", 0,
       "the link of the folder's owner"},
      {00777, kRoot, kNobody, kRoot, "out.txt", "../precious.txt", 0, "a folder without the sticky bit"},
      {01775, kRoot, kNobody, kRoot, "out.txt", "../precious.txt", 0,
       "a sticky folder others may not write"},
      {01777, kRoot, kNobody, kRoot, "d", "..", 1, "a planted folder link on the way"},
      {01777, kRoot, kNobody, kRoot, "out.txt", "../secret/new.txt", 1,
       "a planted dangling link: no file made in a closed folder"},
      {01777, kRoot, kRoot, kNobody, "out.txt", "../secret/new.txt", 1,
       "a dangling link into a folder the user may not write"},
      {01777, kRoot, kRoot, kRoot, "out.txt", "../new.txt", 0, "root's own dangling link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const uid_t self = ::geteuid();
    if (!root && (c.shared_owner != kRoot || c.link_owner != kRoot || c.runner != kRoot)) {
      continue;  // only root can plant another user's link
    }
    ScratchDir dir;
    const fs::path in = dir.path() / "a.txt";
    const fs::path precious = dir.path() / "precious.txt";
    const fs::path shared = dir.path() / "shared";
    const fs::path secret = dir.path() / "secret";
    put(in, kInput);
    put(precious, "precious\n");
    ASSERT_EQ(::chmod(precious.c_str(), 0666), 0);
    fs::create_directory(shared);
    fs::create_directory(secret);
    ASSERT_EQ(::chmod(secret.c_str(), 0700), 0);
    fs::create_symlink(c.to, shared / c.link);
    if (root) {
      ASSERT_EQ(::lchown((shared / c.link).c_str(), c.link_owner, c.link_owner), 0);
      ASSERT_EQ(::chown(shared.c_str(), c.shared_owner, c.shared_owner), 0);
      ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);  // open to the runner's temporary
    }
    ASSERT_EQ(::chmod(shared.c_str(), c.shared_mode), 0);
    const fs::path out = c.link == "d" ? shared / "d" / "precious.txt" : shared / c.link;
    const int status = in_child(
        [&] {
          const uid_t as = root ? c.runner : self;
          if (as != ::geteuid() &&
              (::setgroups(0, nullptr) != 0 || ::setgid(as) != 0 || ::setuid(as) != 0)) {
            return 99;
          }
          return run({"-q", "-o", out.string(), in.string()}).rc;
        },
        false);
    ::chmod(shared.c_str(), 0755);
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(exit_code(status), c.want_rc);
    EXPECT_TRUE(fs::is_symlink(shared / c.link));
    EXPECT_EQ(bytes_of(in), kInput);
    const bool to_precious = c.to == "../precious.txt" || c.link == "d";
    if (c.want_rc == 0 && to_precious) {
      EXPECT_NE(bytes_of(precious).find("pt "), std::string::npos);
    } else {
      EXPECT_EQ(bytes_of(precious), "precious\n");
    }
    if (c.to == "../new.txt") {
      EXPECT_NE(bytes_of(dir.path() / "new.txt").find("pt "), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(secret / "new.txt"));
    EXPECT_TRUE(fs::is_empty(secret));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
    EXPECT_EQ(dir.entries(), c.to == "../new.txt"
                                 ? (Lines{u"a.txt", u"new.txt", u"precious.txt", u"secret", u"shared"})
                                 : (Lines{u"a.txt", u"precious.txt", u"secret", u"shared"}));
  }
}
#endif

// A dangling link given as OUT: its target is made, the link stays. A loop
// of links is refused.
TEST(Links, DanglingLinkGetsItsTargetALoopIsRefused) {
  ScratchDir dir;
  const fs::path in = dir.path() / "a.txt";
  put(in, kInput);
  fs::create_directory(dir.path() / "sub");
  struct Case {
    std::string link, to, made;
    const char* why;
  };
  const Case cases[] = {
      {"l1.txt", "new1.txt", "new1.txt", "a relative target beside the link"},
      {"l2.txt", "sub/new2.txt", "sub/new2.txt", "a relative target in a folder"},
      {"l3.txt", "l4.txt", "", "a chain: the second link is made below"},
  };
  fs::create_symlink("new3.txt", dir.path() / "l4.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::create_symlink(c.to, dir.path() / c.link);
    const Outcome o = run({"-q", "-o", (dir.path() / c.link).string(), in.string()});
    EXPECT_EQ(o.rc, 0) << o.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / c.link));
    const fs::path made = dir.path() / (c.made.empty() ? "new3.txt" : c.made);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(made)));
    EXPECT_NE(bytes_of(made).find("pt "), std::string::npos);
  }
  fs::create_symlink("loop2", dir.path() / "loop1");
  fs::create_symlink("loop1", dir.path() / "loop2");
  const Outcome loop = run({"-q", "-o", (dir.path() / "loop1").string(), in.string()});
  EXPECT_EQ(loop.rc, 1);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "loop1"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "loop2"));
  EXPECT_EQ(bytes_of(in), kInput);
}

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
