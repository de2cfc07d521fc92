#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/text_file.h"

namespace tx58 {

namespace {

std::wstring wide(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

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

}  // namespace

bool read_file_bytes(const std::u16string& path, std::string& out) {
  if (path.empty()) return false;
  Handle f(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return false;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f.h, &size)) return false;
  out.clear();
  out.reserve(static_cast<std::size_t>(size.QuadPart));
  char buf[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(f.h, buf, sizeof buf, &got, nullptr)) return false;
    if (got == 0) break;
    out.append(buf, got);
  }
  return true;
}

bool read_file_pieces(const std::u16string& path, std::size_t chunk,
                      const std::function<bool(std::string_view)>& piece) {
  if (path.empty()) return false;
  Handle f(CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

bool write_all(HANDLE h, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &wrote, nullptr) || wrote != chunk) return false;
    done += wrote;
  }
  return true;
}

}  // namespace

bool replace_file(const std::u16string& path, const ByteSource& next) {
  if (path.empty()) return false;
  const std::wstring target = wide(path);
  const DWORD attr = GetFileAttributesW(target.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
  const auto slash = target.find_last_of(L"\\/");
  const std::wstring dir = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
  // Write beside the target, then rename: the host never sees half a file.
  wchar_t tmp[MAX_PATH + 16];
  if (dir.size() > MAX_PATH - 14 || !GetTempFileNameW(dir.c_str(), L"tx5", 0, tmp)) return false;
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
    ok = ok && FlushFileBuffers(f.h);
    if (f.ok()) ok = f.close() && ok;
  }
  ok = ok && MoveFileExW(tmp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(tmp);
  return ok;
}

bool FileThere(std::u16string_view name) {
  if (name.empty()) return false;
  const DWORD attr = GetFileAttributesW(wide(name).c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileRemove(std::u16string_view name) {
  if (name.empty()) return false;
  return DeleteFileW(wide(name).c_str()) != 0;
}

}  // namespace tx58
