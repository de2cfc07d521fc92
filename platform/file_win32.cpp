#include <windows.h>

#include <cwchar>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/file.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// The full name of path as GetFullPathNameW makes it: trailing dots and
// spaces gone, reserved names as devices (\\.\CON).
std::wstring full_name(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring out(n, L'\0');
  const DWORD m = GetFullPathNameW(path.c_str(), n, out.data(), nullptr);
  if (m == 0 || m >= n) return path;
  out.resize(m);
  return out;
}

// The name the file API takes for path: its full name (ReplaceFileW takes no
// relative one), in the \\?\ form where it comes near MAX_PATH, room left
// for the temporary file's name beside it.
std::wstring system_name(std::u16string_view path) {
  const std::wstring full = full_name(wide_string(path));
  if (full.size() + 13 < MAX_PATH || full.starts_with(L"\\\\?\\") ||
      full.starts_with(L"\\\\.\\")) {
    return full;
  }
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// Case-insensitive equality of two names, as the file system compares them.
bool same_name(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The name without the \\?\ prefix, as GetFullPathNameW spells it.
std::wstring plain_name(const std::wstring& name) {
  if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
  if (name.starts_with(L"\\\\?\\")) return name.substr(4);
  return name;
}

// Where a save to name lands when it exists: the file itself at the end of
// any link (of the file or of a folder on the way), named as the system
// finds it, so that a replace leaves the link and writes what it leads to.
// name itself where no link is on the way or the file cannot be opened.
std::wstring landing_of(const std::wstring& name) {
  const HANDLE h = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return name;
  std::wstring final(1024, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), 0);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= final.size()) return name;
  final.resize(n);
  return same_name(plain_name(final), plain_name(name)) ? name : final;
}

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
  Handle f(CreateFileW(system_name(path).c_str(), GENERIC_READ, kReadShare,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return f.ok() && read_rest(f.h, out);
}

bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece) {
  if (path.empty()) return false;
  Handle f(CreateFileW(system_name(path).c_str(), GENERIC_READ, kReadShare,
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

// Writes old back over a file written in place, and only old.
void put_back(HANDLE h, std::string_view old) {
  if (rewind(h) && write_all(h, old, false)) {
    SetEndOfFile(h);
    FlushFileBuffers(h);
  }
}

// What the console handler must undo while a save is under way, guarded by
// g_save_lock: the handler takes it and ends the process still holding it,
// so that the saving thread never writes again once the old bytes are back.
std::mutex g_save_lock;
struct InPlace {
  HANDLE h;
  std::string_view old;
};
InPlace* g_in_place = nullptr;
std::wstring* g_partial_name = nullptr;  // a whole temporary file that has a name

// Records a file written in place for the handler while it lives.
class InPlaceSave {
 public:
  InPlaceSave(HANDLE h, std::string_view old) : saved_{h, old} {
    const std::lock_guard<std::mutex> held(g_save_lock);
    g_in_place = &saved_;
  }
  ~InPlaceSave() {
    const std::lock_guard<std::mutex> held(g_save_lock);
    g_in_place = nullptr;
  }
  InPlaceSave(const InPlaceSave&) = delete;
  InPlaceSave& operator=(const InPlaceSave&) = delete;

 private:
  InPlace saved_;
};

// Ctrl+C, Ctrl+Break, the console closed, log-off or shut-down: undo the
// save under way, then end as the system's own handler would.
BOOL WINAPI on_console_event(DWORD) noexcept {
  try {
    g_save_lock.lock();  // kept: see above
  } catch (...) {
  }
  if (g_partial_name != nullptr) DeleteFileW(g_partial_name->c_str());
  if (g_in_place != nullptr) put_back(g_in_place->h, g_in_place->old);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

// The temporary file beside the target. It is marked for deletion until it is
// whole and on disk, so that a process that ends in any way (even killed from
// the task manager) takes it along; then it gets its place under the lock.
class Temporary {
 public:
  ~Temporary() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);  // still marked: it goes
  }
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // A fresh tx5XXXX.tmp in folder (which ends in a separator); false with
  // the last error set when the folder takes no new file.
  bool open(const std::wstring& folder) {
    static std::atomic<unsigned> counter{0};
    const unsigned start = GetTickCount() ^ (GetCurrentProcessId() << 8);
    for (unsigned i = 0; i < 0x10000; ++i) {
      wchar_t leaf[16];
      const unsigned n = (start + counter.fetch_add(1) + i) & 0xFFFF;
      swprintf(leaf, 16, L"tx5%04X.tmp", n);
      name_ = folder + leaf;
      h_ = CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h_ != INVALID_HANDLE_VALUE) return mark(true);
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
  }
  HANDLE handle() const { return h_; }
  const std::wstring& name() const { return name_; }

  // Unmarks and closes the file, then hands its name to place (called under
  // the lock with the name recorded for the handler); false leaves no file.
  template <class Place>
  bool put_in_place(Place place) {
    const std::lock_guard<std::mutex> held(g_save_lock);
    if (!mark(false)) return false;
    g_partial_name = &name_;
    bool ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    ok = ok && !file_fault(FileStep::Close) && !file_fault(FileStep::Rename) && place(name_);
    if (!ok) DeleteFileW(name_.c_str());
    g_partial_name = nullptr;
    return ok;
  }

 private:
  bool mark(bool gone) {
    FILE_DISPOSITION_INFO d{};
    d.DeleteFile = gone;
    if (SetFileInformationByHandle(h_, FileDispositionInfo, &d, sizeof d)) return true;
    const DWORD error = GetLastError();
    CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    DeleteFileW(name_.c_str());
    SetLastError(error);
    return false;
  }

  std::wstring name_;
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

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
  const InPlaceSave recorded(f.h, old);
  bool ok;
  try {
    ok = rewind(f.h) && copy_pieces(next, [&f](std::string_view piece) {
           const std::lock_guard<std::mutex> held(g_save_lock);
           return write_all(f.h, piece);
         });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  const std::lock_guard<std::mutex> held(g_save_lock);
  ok = ok && !file_fault(FileStep::Flush) && SetEndOfFile(f.h) && FlushFileBuffers(f.h);
  ok = ok && !file_fault(FileStep::Close);
  if (!ok) put_back(f.h, old);
  g_in_place = nullptr;
  f.close();
  return ok;
}


// Streams the pieces to standard output; a reader that has gone is a failed write.
bool write_standard_output(const ByteSource& next) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
  try {
    return copy_pieces(next, [out](std::string_view piece) { return write_all(out, piece); });
  } catch (...) {
    return false;
  }
}

// What same_file compares: a file's identity where it exists, else its
// folder's identity and the name it would get there.
struct Whereabouts {
  bool there = false;
  DWORD volume = 0, high = 0, low = 0;
  std::wstring leaf;
};

bool identity_of(HANDLE h, Whereabouts& w) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return false;
  w.volume = info.dwVolumeSerialNumber;
  w.high = info.nFileIndexHigh;
  w.low = info.nFileIndexLow;
  return true;
}

bool identity_of(const std::wstring& name, Whereabouts& w) {
  Handle f(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return f.ok() && identity_of(f.h, w);
}

bool whereabouts_of(const std::u16string& path, Whereabouts& w) {
  if (path == standard_output_name()) {
    return w.there = identity_of(GetStdHandle(STD_OUTPUT_HANDLE), w);
  }
  if (path.empty()) return false;
  const std::wstring name = system_name(path);
  if ((w.there = identity_of(name, w))) return true;
  // Not made yet: the folder it would go into, however spelled or linked.
  const auto slash = name.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return false;
  w.leaf = name.substr(slash + 1);
  return identity_of(name.substr(0, slash + 1), w);
}

}  // namespace

bool same_file(const std::u16string& a, const std::u16string& b) {
  Whereabouts wa, wb;
  if (!whereabouts_of(a, wa) || !whereabouts_of(b, wb) || wa.there != wb.there) return false;
  return wa.volume == wb.volume && wa.high == wb.high && wa.low == wb.low &&
         same_name(wa.leaf, wb.leaf);
}

void remove_partial_files_on_signals() { SetConsoleCtrlHandler(on_console_event, TRUE); }

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  if (path == standard_output_name()) return write_standard_output(next);
  const std::wstring named = system_name(path);
  // A device (CON, NUL, \\.\COM1...) is no file to replace.
  if (named.starts_with(L"\\\\.\\")) return false;
  // A link stays: the file it leads to is replaced.
  const std::wstring target = landing_of(named);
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
    if (!f.ok() || GetFileType(f.h) != FILE_TYPE_DISK) return false;
    // Other names of the file must see the answer too: a replace would split them.
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(f.h, &info) && info.nNumberOfLinks > 1) {
      f.close();
      return write_in_place(target, next);
    }
  }
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring dir = slash == std::wstring::npos ? L".\\" : target.substr(0, slash + 1);
  // A name that seems free may be a link that leads nowhere, which Wine shows
  // as no file at all: a rename would put the answer over the link. Making
  // the name refuses it; the empty file made goes again as it is closed.
  if (!exists) {
    const HANDLE probe = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
  }
  // Write beside the target, then rename: the host never sees half a file.
  Temporary tmp;
  bool made = false;
  if (file_fault(FileStep::Create)) SetLastError(ERROR_WRITE_FAULT);
  else made = tmp.open(dir);
  if (!made) {
    // A folder closed to new files still lets a writable file be rewritten.
    if (exists && GetLastError() == ERROR_ACCESS_DENIED) return write_in_place(target, next);
    return false;
  }
  bool ok;
  try {
    ok = copy_pieces(next, [&tmp](std::string_view piece) { return write_all(tmp.handle(), piece); });
  } catch (...) {  // the pieces could not be made: a failed write like any other
    ok = false;
  }
  ok = ok && !file_fault(FileStep::Flush) && FlushFileBuffers(tmp.handle());
  return ok && tmp.put_in_place([&](const std::wstring& name) {
    if (!exists) {
      return MoveFileExW(name.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    // ReplaceFileW keeps the old file's attributes and security.
    bool done = ReplaceFileW(target.c_str(), name.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr) != 0;
    // Wine's ReplaceFileW drops them; Windows keeps them anyway.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (done && (attr & kKept) != (GetFileAttributesW(target.c_str()) & kKept)) {
      SetFileAttributesW(target.c_str(), attr & (kKept | FILE_ATTRIBUTE_NORMAL));
    }
    // The old file is gone and ours kept its temporary name: it is whole, so
    // moving it into place finishes the job.
    if (!done && GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
      done = MoveFileExW(name.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    return done;
  });
}

std::uintmax_t file_stored_size_of(const std::u16string& path) {
  if (path.empty()) return 0;
  const std::wstring name = system_name(path);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return 0;
  const std::uintmax_t size = (std::uintmax_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  DWORD high = 0;
  const DWORD low = GetCompressedFileSizeW(name.c_str(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return size;
  return std::min(size, (std::uintmax_t{high} << 32) | low);
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  const DWORD attr = GetFileAttributesW(system_name(name).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileRemove(std::u16string_view name) {
  if (name.empty()) return false;
  return DeleteFileW(system_name(name).c_str()) != 0;
}

}  // namespace tx58
