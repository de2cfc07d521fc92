/*
 * Stores each line as a 32-bit entry that points into large byte blocks, where a short header is
 * followed by the text in packed or UTF-8-like form. Writing goes through store or the quick path
 * of set_ascii, and both ask place for room, which also records the entry. Reading goes through
 * stored, which decodes the header for append_ascii and append_text. Both writing paths must
 * produce the same layout, since the readers cannot tell them apart. Rewriting a line takes new
 * room and leaves its old bytes in the block. Callers keep line numbers below size, as the
 * accessors do not check them.
 */
#include "exchange/command_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <type_traits>

#include "platform/memory.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// Sixteen characters that make up nearly every line of an answer (the point
// commands "pt x y"): such a line is kept at half a byte per character.
constexpr char kPacked[17] = "0123456789 .-Ept";

// The half-byte code of each byte value; -1 for every one outside the sixteen.
constexpr std::array<signed char, 256> make_codes() {
  std::array<signed char, 256> t{};
  for (auto& c : t) c = -1;
  // The loop stops before the terminating NUL of kPacked. '7' gets code 7, a space 10 and 't' 15.
  for (int k = 0; k < 16; ++k) t[static_cast<unsigned char>(kPacked[k])] = static_cast<signed char>(k);
  return t;
}
constexpr std::array<signed char, 256> kCodes = make_codes();

// The half-byte code of a packable character.
template <class C>
int code(C c) {
  // Call this only after packable has accepted the text: a UTF-16 unit above 255 would index past
  // the table.
  return kCodes[static_cast<std::make_unsigned_t<C>>(c)];
}

// The two characters of each packed byte, in their order.
constexpr std::array<std::array<char, 2>, 256> make_pairs() {
  std::array<std::array<char, 2>, 256> t{};
  // The low half comes first, so byte 0x21 yields "12".
  for (std::size_t b = 0; b < 256; ++b) t[b] = {kPacked[b & 0x0F], kPacked[b >> 4]};
  return t;
}
constexpr std::array<std::array<char, 2>, 256> kPairs = make_pairs();

template <class C>
bool packable(std::basic_string_view<C> s) {
  for (const C c : s) {
    const auto u = static_cast<std::make_unsigned_t<C>>(c);
    // The range test must come first, as it guards the table lookup for UTF-16 units above 255.
    if (u >= kCodes.size() || kCodes[u] < 0) return false;
  }
  return true;
}

// Counts the bytes that the unpacked branch of store writes, and the two must agree. U+0041 takes
// 1, U+00E9 takes 2, U+3042 takes 3, and a surrogate pair 6.
template <class C>
std::size_t raw_size(std::basic_string_view<C> s) {
  std::size_t n = s.size();
  for (const C c : s) {
    const auto u = static_cast<std::make_unsigned_t<C>>(c);
    n += (u >= 0x80) + (u >= 0x800);
  }
  return n;
}

// Writes seven bits at a time, lowest first, with the top bit set on each byte but the last: 300
// becomes 0xAC 0x02.
char* put_number(char* p, std::size_t n) {
  for (; n >= 0x80; n >>= 7) *p++ = static_cast<char>(0x80 | (n & 0x7F));
  *p++ = static_cast<char>(n);
  return p;
}

// Must match the length put_number writes, because place reserves room by it: 127 needs one byte,
// 128 two.
std::size_t number_size(std::size_t n) {
  std::size_t k = 1;
  for (; n >= 0x80; n >>= 7) ++k;
  return k;
}

}  // namespace

void PrintTo(const CommandLines::Ref& r, std::ostream* os) {
  *os << '"' << to_utf8(static_cast<std::u16string>(r)) << '"';
}

// The reference is meant for writing, so a released chunk is allocated again here, even when the
// value stored is 0.
std::uint32_t& CommandLines::entry(std::size_t i) {
  auto& c = chunks_[i / kChunk];
  if (c.empty()) c.assign(kChunk, 0);  // let go of by forget: its lines are empty
  return c[i % kChunk];
}

// Reading a released chunk answers 0 without allocating it again.
std::uint32_t CommandLines::entry(std::size_t i) const {
  const auto& c = chunks_[i / kChunk];
  return c.empty() ? 0 : c[i % kChunk];
}

void CommandLines::resize(std::size_t n) {
  // The lines are counted in an int, and the count of chunks must not wrap.
  if (n > kMaxLines) throw std::length_error("command buffer full");
  if (n > size_) {
    // Rounds up to whole chunks: 4096 lines need one, 4097 need two.
    const std::size_t chunks = (n + kChunk - 1) / kChunk;
    // Lines left behind by an earlier shrink become empty again.
    for (std::size_t i = size_; i < n && i < chunks_.size() * kChunk; ++i) entry(i) = 0;
    while (chunks_.size() < chunks) {
      std::vector<std::uint32_t> c;
      c.reserve(kChunk);
      prepare_elements(c, 0, kChunk);  // before the zeros touch it
      c.resize(kChunk, 0);
      chunks_.push_back(std::move(c));
    }
  }
  // Set last, so a failed allocation above leaves the old size standing. Shrinking does nothing
  // but this; chunks and text stay.
  size_ = n;
}

// Entries are positions in blocks_, so the chunks and blocks must change hands together, along
// with the marks that describe them.
void CommandLines::swap(CommandLines& o) noexcept {
  std::swap(forgotten_, o.forgotten_);
  chunks_.swap(o.chunks_);
  std::swap(size_, o.size_);
  blocks_.swap(o.blocks_);
  std::swap(open_, o.open_);
}

// The returned view points into the block itself and must not be used after forget releases that
// block.
CommandLines::Stored CommandLines::stored(std::size_t i) const {
  const std::uint32_t a = entry(i);
  if (a == 0) return {};
  const std::uint32_t where = a - 1;
  // The upper bits give the block and the low 21 the offset: entry 2097158 less one is block 1,
  // offset 5.
  const Block& block = blocks_[static_cast<std::size_t>(where >> kOffsetBits)];
  const auto* p = reinterpret_cast<const unsigned char*>(block.data.get()) +
                  static_cast<std::size_t>(where & (kBlockSize - 1));
  std::size_t h = 0;
  for (int shift = 0;; shift += 7) {
    const unsigned char b = *p++;
    h |= static_cast<std::size_t>(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  Stored s;
  s.packed = (h & 1) != 0;
  s.count = h >> 1;
  // An odd packed count rounds up, so 9 characters occupy 5 bytes.
  s.bytes = {reinterpret_cast<const char*>(p), s.packed ? (s.count + 1) / 2 : s.count};
  return s;
}

bool CommandLines::append_ascii(std::size_t i, std::string& out) const {
  const Stored s = stored(i);
  if (s.packed) {
    const std::size_t at = out.size();
    out.resize(at + s.count);
    char* w = out.data() + at;
    const std::size_t pairs = s.count / 2;
    for (std::size_t k = 0; k < pairs; ++k, w += 2)
      std::memcpy(w, kPairs[static_cast<unsigned char>(s.bytes[k])].data(), 2);
    // The high half of the last byte is filler and would decode as '0', so only the low half is
    // read.
    if (s.count % 2) *w = kPacked[static_cast<unsigned char>(s.bytes[pairs]) & 0x0F];
    return true;
  }
  // The whole line is checked before anything is appended, which keeps out unchanged on a false
  // answer.
  for (char c : s.bytes)
    if (c & 0x80) return false;
  out += s.bytes;
  return true;
}

void CommandLines::append_text(std::size_t i, std::u16string& out) const {
  const Stored s = stored(i);
  if (s.packed) {
    for (std::size_t k = 0; k < s.count; ++k) {
      const auto b = static_cast<unsigned char>(s.bytes[k / 2]);
      out.push_back(static_cast<char16_t>(kPacked[k % 2 ? b >> 4 : b & 0x0F]));
    }
    return;
  }
  // One to three bytes per unit, as UTF-8 writes code points below U+10000.
  const auto* p = reinterpret_cast<const unsigned char*>(s.bytes.data());
  const auto* const end = p + s.bytes.size();
  while (p < end) {
    const unsigned b = *p;
    if (b < 0x80) {
      out.push_back(static_cast<char16_t>(b));
      ++p;
    } else if (b < 0xE0) {
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else {
      // Bytes 0xE3 0x81 0x82 give 0x3000 | 0x40 | 0x02, which is U+3042. Each half of a surrogate
      // pair comes back through here by itself.
      out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)));
      p += 3;
    }
  }
}

std::u16string CommandLines::get(std::size_t i) const {
  std::u16string out;
  append_text(i, out);
  return out;
}

bool CommandLines::equals(std::size_t i, std::u16string_view s) const { return get(i) == s; }

void CommandLines::forget() {
  for (std::size_t i = std::min(forgotten_, size_); i < size_; ++i) entry(i) = 0;
  forgotten_ = size_;
  // Whole chunks of empty lines go too.
  for (std::size_t k = 0; k < forgotten_ / kChunk && k < chunks_.size(); ++k)
    std::vector<std::uint32_t>().swap(chunks_[k]);
  // Every block but the one still being filled holds old lines only.
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    // The slot is emptied, not erased, because entries hold block numbers that must not shift.
    if (k != open_ && blocks_[k].data) blocks_[k] = Block{};
  }
}

CommandLines::Block CommandLines::new_block(std::size_t room) {
  Block b;
  b.data = std::make_unique_for_overwrite<char[]>(room);
  b.room = room;
  return b;
}

char* CommandLines::place(std::size_t i, std::size_t head, std::size_t body) {
  const std::size_t need = number_size(head) + body;
  // Long lines get a block of their own; the others share one until it is full.
  const bool own = need > kBlockSize / 8;
  // The bounds test on open_ comes before the block is looked at; open_ starts as SIZE_MAX, so the
  // first short line makes a block.
  const bool fresh = own || open_ >= blocks_.size() || blocks_[open_].size + need > kBlockSize;
  if (fresh && blocks_.size() >= kMaxBlocks) throw std::length_error("command buffer full");
  std::size_t k;
  if (own) {
    k = blocks_.size();
    blocks_.push_back(new_block(need));
  } else {
    if (fresh) {
      open_ = blocks_.size();
      blocks_.push_back(new_block(kBlockSize));
    }
    k = open_;
  }
  Block& block = blocks_[k];
  const std::size_t at = block.size;
  block.size += need;
  if (block.size > block.prepared) {
    // Goes ahead by at least one step of 262144 bytes, or as far as the line needs, but not past
    // the end of the block.
    const std::size_t to = std::min(block.room, std::max(block.size, block.prepared + kPrepareStep));
    prepare_pages(block.data.get() + block.prepared, to - block.prepared);
    block.prepared = to;
  }
  // The added 1 keeps block 0, offset 0 distinct from an empty line. The limit on blocks makes the
  // sum fit in 32 bits. It is recorded only after the steps that may throw, so a failed allocation
  // leaves the old line readable.
  entry(i) = static_cast<std::uint32_t>(1 + ((k << kOffsetBits) | at));
  return put_number(block.data.get() + at, head);
}

template <class C>
void CommandLines::store(std::size_t i, std::basic_string_view<C> s) {
  if (s.empty()) {
    entry(i) = 0;
    return;
  }
  const bool packed = packable(s);
  const std::size_t count = packed ? s.size() : raw_size(s);
  const std::size_t body = packed ? (count + 1) / 2 : count;
  // "pt 1.5 -2" has 9 characters: header 19 in one byte, then 5 bytes of body, the first of them
  // 0xFE.
  char* p = place(i, count * 2 + (packed ? 1 : 0), body);
  if (packed) {
    // Two characters to a byte, the first in the low half.
    const std::size_t n = s.size();
    std::size_t j = 0;
    for (; j + 1 < n; j += 2)
      *p++ = static_cast<char>(code(s[j]) | (code(s[j + 1]) << 4));
    if (j < n) *p = static_cast<char>(code(s[j]));
  } else {
    for (const C ch : s) {
      const auto c = static_cast<std::make_unsigned_t<C>>(ch);
      if (c < 0x80) {
        *p++ = static_cast<char>(c);
      } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
}

void CommandLines::set(std::size_t i, std::u16string_view s) { store(i, s); }

void CommandLines::set_ascii(std::size_t i, std::string_view s) {
  // A short line (every point command) is packed in one pass, on the stack.
  constexpr std::size_t kShort = 64;
  const std::size_t n = s.size();
  if (n > 0 && n <= kShort) {
    char packed[kShort / 2];
    int bad = 0;
    std::size_t j = 0;
    for (; j + 1 < n; j += 2) {
      const int a = kCodes[static_cast<unsigned char>(s[j])];
      const int b = kCodes[static_cast<unsigned char>(s[j + 1])];
      // A code of -1 sets the sign bit, which survives every later OR, so one test after the loop
      // finds any unpackable character.
      bad |= a | b;
      packed[j / 2] = static_cast<char>(a | (b << 4));
    }
    if (j < n) {
      const int a = kCodes[static_cast<unsigned char>(s[j])];
      bad |= a;
      packed[j / 2] = static_cast<char>(a);
    }
    if (bad >= 0) {
      const std::size_t body = (n + 1) / 2;
      // The same header and body as store writes for a packed line; at 64 characters the header is
      // 129 and takes two bytes.
      std::memcpy(place(i, n * 2 + 1, body), packed, body);
      return;
    }
  }
  for (const char c : s) {
    // Byte 0xE9 becomes U+00E9; UTF-8 sequences are not decoded, so a three-byte one turns into
    // three characters.
    if (static_cast<unsigned char>(c) >= 0x80) {  // not ASCII after all: each byte a character
      std::u16string wide;
      for (const char b : s) wide.push_back(static_cast<unsigned char>(b));
      set(i, wide);
      return;
    }
  }
  store(i, s);
}

// The result views either s or room, so both must outlive it. "a", CR, LF, "b" gives "ab", while
// text without controls is returned uncopied and leaves room untouched.
std::u16string_view one_line(std::u16string_view s, std::u16string& room) {
  const auto control = [](char16_t c) { return c < u' '; };
  auto p = std::find_if(s.begin(), s.end(), control);
  if (p == s.end()) return s;
  room.assign(s.begin(), p);
  for (; p != s.end(); ++p)
    if (!control(*p)) room.push_back(*p);
  return room;
}

}  // namespace tx58
