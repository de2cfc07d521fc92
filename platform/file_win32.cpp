#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/file.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// Others may read along, but a file still open for writing is not read: it
// may hold half of what its writer means to put there.
constexpr DWORD kReadShare = FILE_SHARE_READ;

struct Handle {
  HANDLE h;
  explicit Handle(HANDLE v) : h(v) {}
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
  bool close() {
    const bool r = CloseHandle(h) != 0;
    h = INVALID_HANDLE_VALUE;
    return r;
  }
};

// Reads an open file from where it stands to its end into out.
bool read_rest(HANDLE h, std::string& out) {
  out.clear();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size)) return false;
  out.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) return false;
    if (got == 0) return true;
    out.append(buf, got);
  }
}

}  // namespace

bool read_file_bytes(const std::u16string& path, std::string& out) {
  if (path.empty()) return false;
  Handle f(CreateFileW(wide_string(path).c_str(), GENERIC_READ, kReadShare,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return f.ok() && read_rest(f.h, out);
}

bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece) {
  if (path.empty()) return false;
  Handle f(CreateFileW(wide_string(path).c_str(), GENERIC_READ, kReadShare,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return false;
  std::string buf(std::clamp<std::size_t>(chunk, 1, 1u << 30), '\0');
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(f.h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr)) return false;
    if (got == 0 || !piece(std::string_view(buf.data(), got))) return true;
  }
}

namespace {

bool write_all(HANDLE h, std::string_view bytes, bool may_fault = true) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (may_fault && file_fault(FileStep::Write)) return false;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) || wrote != chunk) return false;
    done += wrote;
  }
  return true;
}

bool rewind(HANDLE h) {
  LARGE_INTEGER zero{};
  return SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) != 0;
}

// Writes the answer over the file itself, for when no new file can be made
// beside it (or a new one would lose the file's other names). The old bytes
// are kept and put back on failure: the file only shrinks once all is
// written, so putting them back needs no space it did not already have.
bool write_in_place(const std::wstring& target, const ByteSource& next) {
  if (file_fault(FileStep::Open)) return false;
  Handle f(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return false;
  std::string old;
  if (!read_rest(f.h, old)) return false;
  bool ok;
  try {
    ok = rewind(f.h) &&
         copy_pieces(next, [&f](std::string_view piece) { return write_all(f.h, piece); });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && !file_fault(FileStep::Flush) && SetEndOfFile(f.h) && FlushFileBuffers(f.h);
  ok = ok && !file_fault(FileStep::Close);
  if (!ok && rewind(f.h) && write_all(f.h, old, false)) {
    SetEndOfFile(f.h);
    FlushFileBuffers(f.h);
  }
  f.close();
  return ok;
}

// The full name of path: ReplaceFileW takes no relative one.
std::wstring full_name(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD m = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  if (m == 0 || m >= n) return path;
  out.resize(m);
  return out;
}

}  // namespace

void remove_partial_files_on_signals() {}

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  const std::wstring target = full_name(wide_string(path));
  const DWORD attr = GetFileAttributesW(target.c_str());
  const bool exists = attr != INVALID_FILE_ATTRIBUTES;
  if (exists && (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // A read-only file is not replaced behind the user's back.
  if (exists && (attr & FILE_ATTRIBUTE_READONLY)) return false;
  if (exists) {
    // A file another program holds without sharing, or that this user may not
    // write, is left alone before anything is made beside it.
    const auto open_as = [&](DWORD access) {
      return CreateFileW(target.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    Handle f(open_as(GENERIC_READ | GENERIC_WRITE | DELETE));
    // No right to delete it may still allow writing it in place.
    if (!f.ok() && GetLastError() == ERROR_ACCESS_DENIED) f.h = open_as(GENERIC_READ | GENERIC_WRITE);
    if (!f.ok()) return false;
    // Other names of the file must see the answer too: a replace would split them.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(f.h, &info) && info.nNumberOfLinks > 1) {
      f.close();
      return write_in_place(target, next);
    }
  }
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring dir = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
  // Write beside the target, then rename: the host never sees half a file.
  wchar_t tmp[MAX_PATH + 16];
  if (dir.size() > MAX_PATH - 14) return false;
  bool made = false;
  if (file_fault(FileStep::Create)) SetLastError(ERROR_WRITE_FAULT);
  else made = GetTempFileNameW(dir.c_str(), L"tx5", 0, tmp) != 0;
  if (!made) {
    // A folder closed to new files still lets a writable file be rewritten.
    if (exists && GetLastError() == ERROR_ACCESS_DENIED) return write_in_place(target, next);
    return false;
  }
  bool ok;
  {
    Handle f(CreateFileW(tmp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    ok = f.ok();
    if (ok) {
      try {
        ok = copy_pieces(next, [&f](std::string_view piece) { return write_all(f.h, piece); });
      } catch (...) {  // the pieces could not be made: a failed write like any other
        ok = false;
      }
    }
    ok = ok && !file_fault(FileStep::Flush) && FlushFileBuffers(f.h);
    if (f.ok()) ok = f.close() && !file_fault(FileStep::Close) && ok;
  }
  ok = ok && !file_fault(FileStep::Rename);
  if (ok && exists) {
    // ReplaceFileW keeps the old file's attributes and security.
    ok = ReplaceFileW(target.c_str(), tmp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr) != 0;
    // Wine's ReplaceFileW drops them; Windows keeps them anyway.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (ok && (attr & kKept) != (GetFileAttributesW(target.c_str()) & kKept)) {
      SetFileAttributesW(target.c_str(), attr & (kKept | FILE_ATTRIBUTE_NORMAL));
    }
    // The old file is gone and ours kept its temporary name: it is whole, so
    // moving it into place finishes the job.
    if (!ok && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      ok = MoveFileExW(tmp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
  } else if (ok) {
    ok = MoveFileExW(tmp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) DeleteFileW(tmp);
  return ok;
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  const DWORD attr = GetFileAttributesW(wide_string(name).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileRemove(std::u16string_view name) {
  if (name.empty()) return false;
  return DeleteFileW(wide_string(name).c_str()) != 0;
}

}  // namespace tx58
