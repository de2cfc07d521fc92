#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.h"
#include "platform/memory.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// A descriptor of path opened for reading, st its status; -1 when it is
// missing, unreadable or not a file (a folder, a device, a pipe).
int open_to_read(const std::u16string& path, struct stat& st) {
  if (path.empty()) return -1;
  const int fd = ::open(native_path(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Appends what is left of fd to out; false on a read error.
bool read_rest(int fd, std::string& out) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r == 0;
    out.append(buf, static_cast<std::size_t>(r));
  }
}

}  // namespace

bool read_file_bytes(const std::u16string& path, std::string& out) {
  struct stat st {};
  const int fd = open_to_read(path, st);
  if (fd < 0) return false;
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  const bool ok = read_rest(fd, out);
  ::close(fd);
  return ok;
}

bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece) {
  struct stat st {};
  const int fd = open_to_read(path, st);
  if (fd < 0) return false;
  std::string buf;
  buf.reserve(std::max<std::size_t>(chunk, 1));
  prepare_pages(buf.data(), buf.capacity());  // before read() fills it
  buf.resize(std::max<std::size_t>(chunk, 1));
  bool ok = true;
  for (;;) {
    const ssize_t r = ::read(fd, buf.data(), buf.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0 || !piece(std::string_view(buf.data(), static_cast<std::size_t>(r)))) break;
  }
  ::close(fd);
  return ok;
}

namespace {

bool write_all(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (file_fault(FileStep::Write)) return false;
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno != EINTR) return false;
    } else {
      done += static_cast<std::size_t>(w);
    }
  }
  return true;
}

bool pwrite_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t w = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (w < 0) {
      if (errno != EINTR) return false;
    } else {
      done += static_cast<std::size_t>(w);
    }
  }
  return true;
}

// What a signal handler must undo while a save is under way: the temporary
// file to remove, or the old bytes to put back into a file written in place.
// Set and cleared by the saving thread; read by the handler only.
std::atomic<const char*> g_partial_path{nullptr};
std::atomic<int> g_in_place_fd{-1};
std::atomic<const char*> g_in_place_old{nullptr};
std::atomic<std::size_t> g_in_place_size{0};
// The thread writing in place: only it may put the old bytes back, or its
// next write would land on top of them.
pthread_t g_in_place_thread;

void undo_partial_save() noexcept {
  if (const char* p = g_partial_path.load()) ::unlink(p);
  const int fd = g_in_place_fd.load();
  if (fd >= 0) {
    const char* old = g_in_place_old.load();
    const std::size_t size = g_in_place_size.load();
    if (old != nullptr || size == 0) {
      if (pwrite_all(fd, old, size)) {
        while (::ftruncate(fd, static_cast<off_t>(size)) != 0 && errno == EINTR) {
        }
      }
    }
  }
}

// Every signal whose default ends the process and that can come from outside:
// a terminal, a pipe whose reader left, a timer, a limit, kill. Faults of the
// program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL) are left to the system or a
// sanitizer.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGTRAP, SIGSYS,  SIGABRT,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void die_of(int sig) noexcept {
  const int saved = errno;
  if (g_in_place_fd.load() >= 0 && !::pthread_equal(::pthread_self(), g_in_place_thread)) {
    ::pthread_kill(g_in_place_thread, sig);  // async-signal-safe; it undoes and dies
    errno = saved;
    return;
  }
  undo_partial_save();
  // Then die of the same signal, as if nobody had caught it.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  errno = saved;
}

// The ending signals held back for a few calls, so that a name is never made
// without the handler knowing it.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigemptyset(&all);
    for (const int sig : kEndingSignals) sigaddset(&all, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&all, sig);
    ::pthread_sigmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Copies every extended attribute of the file name (its access control list
// among them) to fd; false when one cannot be read or set.
bool copy_attributes(const std::string& name, int fd) {
  std::vector<char> names(1024), value(1024);
  ssize_t n;
  while ((n = ::listxattr(name.c_str(), names.data(), names.size())) < 0) {
    if (errno == ENOTSUP) return true;  // a file system without them: none to lose
    if (errno != ERANGE) return false;
    names.resize(names.size() * 4);
  }
  for (std::size_t at = 0; at < static_cast<std::size_t>(n); at += std::strlen(&names[at]) + 1) {
    const char* key = &names[at];
    ssize_t got;
    while ((got = ::getxattr(name.c_str(), key, value.data(), value.size())) < 0) {
      if (errno != ERANGE) return false;
      value.resize(value.size() * 4);
    }
    if (::fsetxattr(fd, key, value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
  }
  return true;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes the answer over the file itself, for when no new file can be made
// beside it (or a new file would lose its other names). The old bytes are
// kept and put back on failure: the file only shrinks once all is written,
// so putting them back needs no space the file did not already have.
bool write_in_place(const std::string& target, const ByteSource& next) {
  if (file_fault(FileStep::Open)) return false;
  // The target was found with its links resolved: one put there since is not followed.
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  std::string old;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    try {
      old.reserve(static_cast<std::size_t>(st.st_size));
    } catch (...) {
      ok = false;
    }
  }
  ok = ok && read_rest(fd, old);
  if (!ok) {
    ::close(fd);
    return false;
  }
  g_in_place_old.store(old.data());
  g_in_place_size.store(old.size());
  g_in_place_thread = ::pthread_self();
  g_in_place_fd.store(fd);
  off_t written = 0;
  try {
    ok = ::lseek(fd, 0, SEEK_SET) == 0 &&
         copy_pieces(next, [&](std::string_view piece) {
           if (!write_all(fd, piece)) return false;
           written += static_cast<off_t>(piece.size());
           return true;
         });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && !file_fault(FileStep::Flush) && ::ftruncate(fd, written) == 0 && ::fsync(fd) == 0;
  ok = ok && !file_fault(FileStep::Close);
  if (!ok) {
    undo_partial_save();
    ::fsync(fd);
  }
  g_in_place_fd.store(-1);
  g_in_place_old.store(nullptr);
  // After fsync the answer is on disk: a late close error changes nothing.
  ::close(fd);
  return ok;
}

// The folder of a name: "." for a bare name, "/" for one at the root.
std::string folder_of(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string leaf_of(const std::string& name) {
  const auto slash = name.find_last_of('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Would a careful kernel follow the link lst in the folder of status dir?
// Not one planted in a sticky folder that anybody may write (/tmp) by a user
// who is neither that folder's owner nor us: Linux refuses such a link where
// fs.protected_symlinks is on (Debian's and Ubuntu's default), and we refuse
// it whatever this machine's setting, since we follow links ourselves.
bool may_follow(const struct stat& lst, const struct stat& dir) {
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return !shared || lst.st_uid == ::geteuid() || lst.st_uid == dir.st_uid;
}

// Where a save to name lands: the file at the end of its chain of links (the
// links stay), which may not exist yet, as an absolute name whose folders
// hold no link. Every link on the way, in a folder or at the end, is followed
// here as the kernel would follow it, and refused where may_follow refuses.
// False for a loop of links, a name ending in a slash, a link refused, and a
// name that leads through /proc (/dev/stdout, /proc/self/cwd/...): what
// stands behind it (a log the shell appends to) is no file of ours to replace.
bool landing_of(const std::string& name, std::string& out) {
  if (name.empty() || name.back() == '/') return false;
  std::string at;  // resolved so far: "" for the root, else "/a/b"
  if (name.front() != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return false;
    at = cwd;
    std::free(cwd);
    if (at == "/") at.clear();
  }
  std::string rest = name;  // still to walk
  int hops = 0;
  bool missing = false;  // something on the way is missing: no link follows
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string part = rest.substr(0, slash);
    rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (missing) return false;  // a folder that is not there
    if (part == "..") {
      at.resize(at.empty() ? 0 : at.find_last_of('/'));
      continue;
    }
    const std::string next = at + "/" + part;
    if (next == "/proc") return false;
    struct stat lst {};
    if (!missing && ::lstat(next.c_str(), &lst) != 0) missing = true;
    if (missing || !S_ISLNK(lst.st_mode)) {
      at = next;
      continue;
    }
    struct stat dir {};
    if (++hops > 40 || ::stat(at.empty() ? "/" : at.c_str(), &dir) != 0 || !may_follow(lst, dir))
      return false;
    std::string to(std::size_t{4096}, '\0');
    const ssize_t n = ::readlink(next.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return false;
    to.resize(static_cast<std::size_t>(n));
    if (to.front() == '/') at.clear();
    rest = rest.empty() ? to : to + "/" + rest;
  }
  if (at.empty()) return false;  // the root itself
  out = at;
  return true;
}

// A short name beside the target for the moments a temporary needs one: any
// name the folder takes for the target leaves room for it.
std::string temporary_name(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  const unsigned n = counter.fetch_add(1) * 2654435761u ^ static_cast<unsigned>(::getpid()) ^
                     static_cast<unsigned>(::time(nullptr));
  constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string name = folder + "/tx58.";
  for (unsigned v = n, i = 0; i < 6; ++i, v /= 36) name += kDigits[v % 36];
  return name;
}

// /proc/self/fd names an unnamed file to linkat.
bool can_name_unnamed_files() { return ::access("/proc/self/fd", X_OK) == 0; }

// The file an answer is written to before it takes the target's place. Where
// the kernel offers it (Linux O_TMPFILE), the file has no name until it is
// whole and on disk, so that not even SIGKILL or a power cut leaves a
// temporary file behind; elsewhere it has a short name beside the target from
// the start, removed on failure and by the signal handler.
class Temporary {
 public:
  explicit Temporary(std::string folder) : folder_(std::move(folder)) {}
  ~Temporary() { release(); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // False with errno set when no file can be made in the folder.
  bool open() {
    if (file_fault(FileStep::Create)) {
      errno = EIO;
      return false;
    }
#ifdef O_TMPFILE
    if (can_name_unnamed_files()) {
      fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
      if (fd_ >= 0) return true;
    }
#endif
    std::string name = folder_ + "/tx58.XXXXXX";
    const SignalsHeld held;
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) return false;
    set_name(name);
    return true;
  }
  int fd() const { return fd_; }

  // Closes and removes the file.
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!name_.empty()) {
      ::unlink(name_.c_str());
      g_partial_path.store(nullptr);
      name_.clear();
    }
  }

  // Closes the file (written and flushed) and renames it over target.
  bool put_in_place(const std::string& target) {
    if (name_.empty() && !give_name()) return false;
    const int fd = fd_;
    fd_ = -1;
    if (file_fault(FileStep::Close) || ::close(fd) != 0) return false;
    if (file_fault(FileStep::Rename)) return false;
    const SignalsHeld held;  // the name is gone with the rename: the handler must not see it
    if (::rename(name_.c_str(), target.c_str()) != 0) return false;
    g_partial_path.store(nullptr);
    name_.clear();
    return true;
  }

 private:
  void set_name(const std::string& name) {
    name_ = name;
    g_partial_path.store(name_.c_str());
  }

  // Links the unnamed file into the folder under a fresh short name.
  bool give_name() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = temporary_name(folder_);
      const SignalsHeld held;
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        set_name(name);
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }

  std::string folder_;
  std::string name_;  // empty while the file has no name
  int fd_ = -1;
};

// Streams the pieces to standard output; a reader that has gone is a failed
// write (EPIPE), not the end of the process.
bool write_standard_output(const ByteSource& next) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &old);
  bool ok;
  try {
    ok = copy_pieces(next, [](std::string_view piece) { return write_all(STDOUT_FILENO, piece); });
  } catch (...) {
    ok = false;
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  return ok;
}

// What same_file compares: a file's identity where it exists, else its
// folder's identity and the name it would get there.
struct Whereabouts {
  bool there = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string leaf;
};

bool whereabouts_of(const std::u16string& path, Whereabouts& w) {
  struct stat st {};
  if (path == standard_output_name()) {
    if (::fstat(STDOUT_FILENO, &st) != 0) return false;
    w.there = true;
  } else {
    std::string landing;
    if (path.empty() || !landing_of(native_path(path), landing)) return false;
    w.there = ::stat(landing.c_str(), &st) == 0;
    if (!w.there) {
      // Not made yet: the folder it would go into, however spelled.
      w.leaf = leaf_of(landing);
      if (::stat(folder_of(landing).c_str(), &st) != 0) return false;
    }
  }
  w.dev = st.st_dev;
  w.ino = st.st_ino;
  return true;
}

}  // namespace

bool same_file(const std::u16string& a, const std::u16string& b) {
  Whereabouts wa, wb;
  if (!whereabouts_of(a, wa) || !whereabouts_of(b, wb) || wa.there != wb.there) return false;
  return wa.dev == wb.dev && wa.ino == wb.ino && wa.leaf == wb.leaf;
}

void remove_partial_files_on_signals() {
  sigset_t all;
  sigemptyset(&all);
  for (const int sig : kEndingSignals) sigaddset(&all, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&all, sig);
  const auto handle = [&all](int sig) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) return;
    // Ignored (nohup and the like): stay deaf. Caught by someone else: theirs.
    if ((old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) return;
    struct sigaction sa {};
    sa.sa_handler = die_of;
    sa.sa_mask = all;  // one undo at a time
    ::sigaction(sig, &sa, nullptr);
  };
  for (const int sig : kEndingSignals) handle(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) handle(sig);
}

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  if (path == standard_output_name()) return write_standard_output(next);
  std::string target;
  if (!landing_of(native_path(path), target)) return false;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    // Only a file is replaced: a folder, a device or a pipe would be swapped
    // for a plain file by the rename.
    if (!S_ISREG(st.st_mode)) return false;
    // A file this user may not write is not replaced behind its back.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // Other names of the file must see the answer too: a rename would split them.
    if (st.st_nlink > 1) return write_in_place(target, next);
  }
  // Write beside the target, then rename: the host never sees half a file.
  Temporary tmp(folder_of(target));
  if (!tmp.open()) {
    // A folder closed to new files still lets a writable file be rewritten.
    if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, next);
    return false;
  }
  const int fd = tmp.fd();
  bool ok = true;
  if (exists) {
    // Same owner, group and mode as the old file, so that the answer is no
    // more readable than the selection was. Where the owner cannot be kept,
    // only writing in place keeps it.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      tmp.release();
      return write_in_place(target, next);
    }
    ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    // The same access control list and other attributes: a user named in it
    // keeps access, a group left out stays out. What cannot be copied is kept
    // by writing in place.
    if (ok && !copy_attributes(target, fd)) {
      tmp.release();
      return write_in_place(target, next);
    }
  } else {
    ok = ::fchmod(fd, 0666 & ~current_umask()) == 0;  // the temporary is made 0600
  }
  try {
    ok = ok && copy_pieces(next, [fd](std::string_view piece) { return write_all(fd, piece); });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && !file_fault(FileStep::Flush) && ::fsync(fd) == 0;
  return ok && tmp.put_in_place(target);
}

std::uintmax_t file_stored_size_of(const std::u16string& path) {
  struct stat st {};
  if (path.empty() || ::stat(native_path(path).c_str(), &st) != 0) return 0;
  const auto held = static_cast<std::uintmax_t>(st.st_blocks) * 512;
  return std::min(held, static_cast<std::uintmax_t>(st.st_size));
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  struct stat st {};
  return ::stat(native_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileRemove(std::u16string_view name) {
  if (name.empty()) return false;
  return ::unlink(native_path(name).c_str()) == 0;
}

}  // namespace tx58
