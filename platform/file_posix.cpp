#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/memory.h"
#include "platform/text_file.h"
#include "text/strings.h"

namespace tx58 {

bool read_file_bytes(const std::u16string& path, std::string& out) {
  if (path.empty()) return false;
  const int fd = ::open(to_utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return true;
}

bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece) {
  if (path.empty()) return false;
  const int fd = ::open(to_utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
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
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno != EINTR) return false;
    } else {
      done += static_cast<std::size_t>(w);
    }
  }
  return true;
}

}  // namespace

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  std::string target = to_utf8(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    // Only a file is replaced: a folder, a device such as /dev/stdout or a
    // pipe would be swapped for a plain file by the rename.
    if (!S_ISREG(st.st_mode)) return false;
    // A link is written through: the file it leads to gets the answer, the link stays.
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      char* real = ::realpath(target.c_str(), nullptr);
      if (real == nullptr) return false;
      target = real;
      std::free(real);
    }
  }
  // Write beside the target, then rename: the host never sees half a file.
  std::string tmp = target + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok;
  try {
    ok = copy_pieces(next, [fd](std::string_view piece) { return write_all(fd, piece); });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // mkstemp creates 0600; give the answer the usual permissions.
  if (ok) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(tmp.c_str(), 0666 & ~mask);
  }
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  struct stat st {};
  return ::stat(to_utf8(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileRemove(std::u16string_view name) {
  if (name.empty()) return false;
  return ::unlink(to_utf8(name).c_str()) == 0;
}

}  // namespace tx58
