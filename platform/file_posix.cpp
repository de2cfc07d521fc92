#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/memory.h"
#include "platform/file.h"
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

// Records path as the file to remove should the process be killed.
class PartialFile {
 public:
  explicit PartialFile(const std::string& path) : path_(path) { g_partial_path.store(path_.c_str()); }
  ~PartialFile() { g_partial_path.store(nullptr); }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

 private:
  std::string path_;
};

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
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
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

}  // namespace

void remove_partial_files_on_signals() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (old.sa_handler == SIG_IGN) continue;  // nohup and the like: stay deaf
    struct sigaction sa {};
    sa.sa_handler = die_of;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  std::string target = native_path(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    // Only a file is replaced: a folder, a device such as /dev/stdout or a
    // pipe would be swapped for a plain file by the rename.
    if (!S_ISREG(st.st_mode)) return false;
    // A link is written through: the file it leads to gets the answer, the link stays.
    struct stat lst {};
    if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
      char* real = ::realpath(target.c_str(), nullptr);
      if (real == nullptr) return false;
      target = real;
      std::free(real);
    }
    // A file this user may not write is not replaced behind its back.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    // Other names of the file must see the answer too: a rename would split them.
    if (st.st_nlink > 1) return write_in_place(target, next);
  }
  // Write beside the target, then rename: the host never sees half a file.
  std::string tmp = target + ".XXXXXX";
  const int fd = file_fault(FileStep::Create) ? (errno = EIO, -1) : ::mkstemp(tmp.data());
  if (fd < 0) {
    // A folder closed to new files still lets a writable file be rewritten.
    if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(target, next);
    return false;
  }
  const PartialFile partial(tmp);
  bool ok = true;
  if (exists) {
    // Same owner, group and mode as the old file, so that the answer is no
    // more readable than the selection was. Where the owner cannot be kept,
    // only writing in place keeps it.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return write_in_place(target, next);
    }
    ok = ::fchmod(fd, st.st_mode & 07777) == 0;
  } else {
    ok = ::fchmod(fd, 0666 & ~current_umask()) == 0;  // mkstemp makes 0600
  }
  try {
    ok = ok && copy_pieces(next, [fd](std::string_view piece) { return write_all(fd, piece); });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && !file_fault(FileStep::Flush) && ::fsync(fd) == 0;
  ok = !file_fault(FileStep::Close) && (::close(fd) == 0) && ok;
  ok = ok && !file_fault(FileStep::Rename) && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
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
