// The writer's command buffer t_Mem: a growable array of UTF-16 lines, each
// held as compact bytes in large shared blocks instead of a string of its own.
// A million point commands take a fifth of the room of as many strings, and
// saving streams them out without a full copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tx58 {

class CommandLines {
 public:
  // Line i, read and written like an element of an array of strings.
  class Ref {
   public:
    operator std::u16string() const { return lines_->get(i_); }
    Ref& operator=(std::u16string_view s) {
      lines_->set(i_, s);
      return *this;
    }
    Ref& operator=(const Ref& r) { return *this = std::u16string(r); }
    friend bool operator==(const Ref& a, std::u16string_view b) { return a.lines_->equals(a.i_, b); }
    friend void PrintTo(const Ref& r, std::ostream* os);

   private:
    friend class CommandLines;
    Ref(CommandLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    CommandLines* lines_;
    std::size_t i_;
  };

  // Walks the lines; each one is read out as a string.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::u16string;
    using difference_type = std::ptrdiff_t;
    using reference = std::u16string;
    using pointer = void;

    const_iterator() = default;
    std::u16string operator*() const { return lines_->get(i_); }
    std::u16string operator[](difference_type d) const { return *(*this + d); }
    const_iterator& operator++() { return ++i_, *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++i_; return t; }
    const_iterator& operator--() { return --i_, *this; }
    const_iterator operator--(int) { const_iterator t = *this; --i_; return t; }
    const_iterator& operator+=(difference_type d) { return i_ += static_cast<std::size_t>(d), *this; }
    const_iterator& operator-=(difference_type d) { return i_ -= static_cast<std::size_t>(d), *this; }
    friend const_iterator operator+(const_iterator a, difference_type d) { return a += d; }
    friend const_iterator operator+(difference_type d, const_iterator a) { return a += d; }
    friend const_iterator operator-(const_iterator a, difference_type d) { return a -= d; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

   private:
    friend class CommandLines;
    const_iterator(const CommandLines* lines, std::size_t i) : lines_(lines), i_(i) {}
    const CommandLines* lines_ = nullptr;
    std::size_t i_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::u16string;
  using size_type = std::size_t;

  // The most lines: their count and one more still fit in an int (t_MemN).
  static constexpr std::size_t kMaxLines =
      static_cast<std::size_t>(std::numeric_limits<int>::max()) - 1;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // New lines are empty; lines beyond n are dropped. Throws std::length_error
  // for n beyond kMaxLines.
  void resize(std::size_t n);
  void swap(CommandLines& o) noexcept;

  Ref operator[](std::size_t i) { return Ref(this, i); }
  std::u16string operator[](std::size_t i) const { return get(i); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  std::u16string get(std::size_t i) const;
  void set(std::size_t i, std::u16string_view s);
  // The same for a line of ASCII bytes.
  void set_ascii(std::size_t i, std::string_view s);
  bool equals(std::size_t i, std::u16string_view s) const;
  // Appends line i to out as its ASCII bytes and answers true when it is all
  // ASCII; otherwise false and out is left alone.
  bool append_ascii(std::size_t i, std::string& out) const;
  // Appends the text of line i to out.
  void append_text(std::size_t i, std::u16string& out) const;
  // Lets go of the text of every line so far, which reads as empty from now
  // on; later lines are kept as before. For a buffer saved as it is written.
  void forget();

 private:
  // A line in blocks_: a base-128 number 2n + packed, then n characters at
  // half a byte each (packed), else n bytes of one to three per UTF-16 unit
  // as UTF-8 writes code points below U+10000 (surrogates too, one by one).
  struct Stored {
    bool packed = false;
    std::size_t count = 0;
    std::string_view bytes;
  };
  Stored stored(std::size_t i) const;
  template <class C>
  void store(std::size_t i, std::basic_string_view<C> s);
  // Room for line i with header head and body bytes; returns where the body goes.
  char* place(std::size_t i, std::size_t head, std::size_t body);
  std::uint32_t& entry(std::size_t i);
  std::uint32_t entry(std::size_t i) const;

  // Entry of line i: 0 for an empty line, else 1 + (block << kOffsetBits |
  // offset) of the line in blocks_, in 32 bits: at most kMaxBlocks blocks
  // (some 4 GB of text, far beyond any answer the host could read). Held in
  // chunks, so that growing never copies the entries.
  static constexpr std::size_t kChunk = 4096;
  static constexpr int kOffsetBits = 21;
  static constexpr std::size_t kBlockSize = std::size_t{1} << kOffsetBits;
  static constexpr std::size_t kMaxBlocks = (std::size_t{1} << (32 - kOffsetBits)) - 1;

  // Storage of one block, never cleared, as every byte is written before it
  // is read; its pages are brought in a few at a time ahead of the writing.
  struct Block {
    std::unique_ptr<char[]> data;
    std::size_t size = 0, room = 0;
    std::size_t prepared = 0;  // bytes whose pages are in
  };
  static Block new_block(std::size_t room);
  static constexpr std::size_t kPrepareStep = std::size_t{1} << 18;

  std::vector<std::vector<std::uint32_t>> chunks_;
  std::size_t size_ = 0;
  std::vector<Block> blocks_;
  std::size_t open_ = SIZE_MAX;  // the block that short lines fill
  std::size_t forgotten_ = 0;    // lines before this one were let go by forget
};

// s as one command line can hold it: without control characters (below
// U+0020). A CR or LF would split the line, a NUL end the file there, and the
// reader drops the others from a text anyway. s itself when it has none, else
// the cleaned text, kept in room.
std::u16string_view one_line(std::u16string_view s, std::u16string& room);

}  // namespace tx58
