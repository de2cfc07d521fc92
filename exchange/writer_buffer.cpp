// The writer's command buffer: lines collected in memory, written at once.
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "exchange/jgdata.h"
#include "platform/memory.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {

void TJGdata::S_Init() { static_cast<WriterState&>(*this) = WriterState{}; }

void TJGdata::SendMem(std::u16string s) { send_mem_view(s); }

std::size_t TJGdata::next_mem_line() {
  // A count set outside the buffer is brought back to it first, as
  // SaveTempFile reads it, so that counting on cannot overflow (the buffer
  // holds fewer than INT_MAX lines).
  keep_in_step(t_Mem, t_MemN);
  const auto n = static_cast<std::size_t>(++t_MemN);
  const std::size_t len = block_length(n, t_Mem.size());
  if (len != t_Mem.size()) t_Mem.resize(len);
  return n - 1;
}

void TJGdata::send_mem_view(std::u16string_view s) { t_Mem.set(next_mem_line(), s); }

void TJGdata::send_mem_ascii(std::string_view s) { t_Mem.set_ascii(next_mem_line(), s); }

void TJGdata::S_Comment(std::u16string_view s) {
  std::u16string line(u"h#");
  std::u16string room;
  line += one_line(s, room);
  SendMem(std::move(line));
}

void TJGdata::S_Area() {
  std::u16string line(u"hn");
  for (const double v : {AreaX1, AreaY1, AreaX2, AreaY2}) {
    line += u' ';
    append_float_text(line, v);
  }
  SendMem(std::move(line));
}

bool TJGdata::SaveTempFile(const std::u16string& fn) { return SaveTempFile(fn, {}); }

bool TJGdata::SaveTempFile(const std::u16string& fn, const std::function<bool()>& more,
                           FailedSave failed_save) {
  return SaveTempFile(fn, more, failed_save, {});
}

bool TJGdata::SaveTempFile(const std::u16string& fn, const std::function<bool()>& more,
                           FailedSave failed_save, const std::function<bool(std::string&)>& tail) {
  // A count outside the buffer (fields are public) must not read past it.
  const auto count = [&] { return records_in(t_Mem, t_MemN); };
  std::size_t next = 0;
  // Line next is there to be written, once more() has made it if need be.
  std::exception_ptr failed;  // thrown by more(): passed on, not a failed save
  const auto ready = [&] {
    while (next >= count()) {
      if (!more) return false;
      try {
        if (!more()) return false;
      } catch (...) {
        failed = std::current_exception();
        throw;
      }
    }
    return true;
  };
  // Encoded piece by piece straight into the file: no copy of the whole answer.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const bool utf8 = MojiCode;
  std::u16string wide;  // a line beyond ASCII, decoded
  bool tail_more = static_cast<bool>(tail);
  const ByteSource pieces = [&](std::string& out) {
    if (out.capacity() < kPiece + kPiece / 8) {
      // Room for a piece and the line that passes its end, as a rule.
      out.reserve(kPiece + kPiece / 8);
      prepare_pages(out.data(), out.capacity());
    }
    if (next == 0) {
      if (utf8) out += "\xEF\xBB\xBF";
      if (!ready() && !tail) {
        out += "hq\r\n";  // an empty buffer answers "nothing to do"
        return false;
      }
    }
    while (out.size() < kPiece && ready()) {
      // ASCII is the same in both encodings.
      if (!t_Mem.append_ascii(next, out)) {
        wide.clear();
        t_Mem.append_text(next, wide);
        if (utf8) out += to_utf8(wide);
        else utf16_to_ansi(wide, out);
      }
      ++next;
      out += "\r\n";
    }
    if (ready()) return true;
    try {
      while (tail_more && out.size() < kPiece) tail_more = tail(out);
    } catch (...) {
      failed = std::current_exception();
      throw;
    }
    return tail_more;
  };
  bool saved = false;
  try {
    saved = replace_file(fn, pieces);
  } catch (...) {  // out of memory while encoding: a failed save like any other
  }
  if (failed) std::rethrow_exception(failed);
  // Lines the file did not take still belong in the buffer.
  if (more) {
    while (more()) {
    }
  }
  if (saved) return true;
  // The old file would be read back as our answer: remove it, if so asked.
  if (failed_save == FailedSave::Remove && FileThere(fn)) FileRemove(fn);
  return false;
}

}  // namespace tx58
