// Loading the exchange file: decoding, splitting lines into fields, and the
// ordered line rules that dispatch each line.
#include <algorithm>
#include <array>
#include <system_error>
#include <iterator>
#include <type_traits>

#include "exchange/entity_kinds.h"
#include "exchange/detail/reader_rules.h"
#include "platform/file.h"
#include "platform/memory.h"
#include "platform/text_file.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// How a half-width or control character acts while the rest-of-line flag is off.
enum CharClass : unsigned char { kOrdinary, kQuote, kEquals, kSeparator, kControl };

constexpr std::array<CharClass, 128> make_classes() {
  std::array<CharClass, 128> t{};
  for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = kControl;
  t[u'\t'] = kSeparator;
  t[u' '] = kSeparator;
  t[u'"'] = kQuote;
  t[u'='] = kEquals;
  return t;
}
constexpr std::array<CharClass, 128> kClasses = make_classes();

}  // namespace

namespace {

// The split of a line of UTF-16 units or of ASCII bytes into out (room for
// the whole line) and at; the field count, 0 for a line without a field.
template <class C>
int split_into(std::basic_string_view<C> line, char16_t* const out, std::u16string_view* at) {
  constexpr int kMax = TJGdata::LineFields::kMax;
  const std::size_t len = line.size();
  std::size_t w = 0, start = 0, p = 0;
  int i = 0;
  for (; p < len; ++p) {
    const char16_t c = static_cast<std::make_unsigned_t<C>>(line[p]);
    // Kanji, kana, full-width forms and each unit of a surrogate pair join the
    // field; only half-width characters and controls are tested.
    if (c >= 0x80 && !IsHankaku(c)) {
      out[w++] = c;
      continue;
    }
    const CharClass k = c < 0x80 ? kClasses[c] : kOrdinary;
    if (k == kOrdinary) {
      out[w++] = c;
    } else if (k == kSeparator) {
      if (w > start) {  // runs of separators open no empty field
        at[i] = {out + start, w - start};
        if (++i == kMax) return kMax;
        start = w;
      }
    } else if (k == kQuote || k == kEquals) {
      // The rest of the line is one field: the quote is dropped, the equals sign kept.
      if (k == kEquals) out[w++] = c;
      ++p;
      break;
    }
    // kControl: dropped.
  }
  // Rest of the line: only control characters (tabs included) are dropped.
  for (; p < len; ++p) {
    const char16_t c = static_cast<std::make_unsigned_t<C>>(line[p]);
    if (c >= 0x20) out[w++] = c;
  }
  at[i] = {out + start, w - start};
  return i == 0 && w == start ? 0 : i + 1;
}

template <class C>
bool split_fields(TJGdata::LineFields& f, std::basic_string_view<C> line) {
  // Fields never hold more characters than the line, so the views stay valid.
  if (f.chars.size() < line.size()) f.chars.resize(line.size());
  f.values = nullptr;
  const int n = split_into(line, f.chars.data(), f.at.data());
  f.n = n == 0 ? 1 : n;
  return n > 0;
}

}  // namespace

bool TJGdata::LineFields::split(std::u16string_view line) { return split_fields(*this, line); }
bool TJGdata::LineFields::split(std::string_view line) { return split_fields(*this, line); }
int TJGdata::LineFields::split(std::u16string_view line, char16_t* out, std::u16string_view* at) {
  return split_into(line, out, at);
}
int TJGdata::LineFields::split(std::string_view line, char16_t* out, std::u16string_view* at) {
  return split_into(line, out, at);
}

namespace {

using reader::Rule;

enum class Test : unsigned char { Equals, Begins, Contains, Any };

struct LineRule {
  Test test;
  std::u16string_view key;
  int min_n, max_n;  // the field counts the rule accepts
  Rule apply;
};

constexpr int kAll = TJGdata::LineFields::kMax;

// Tried in this order; the first rule whose test and field count hold takes the
// line. Earlier rules shadow later ones ("lgn" before "lg", "cn$" before "cn").
constexpr LineRule kRules[] = {
    {Test::Contains, u"file=", 1, kAll, reader::file_name},
    {Test::Equals, u"hk", 2, kAll, reader::axis_angle},
    {Test::Equals, u"hs", 17, kAll, reader::group_scales},
    {Test::Equals, u"hzs", 3, kAll, reader::sheet_size},
    {Test::Equals, u"hcw", 11, kAll, reader::size_widths},
    {Test::Equals, u"hch", 11, kAll, reader::size_heights},
    {Test::Equals, u"hcd", 11, kAll, reader::size_spacings},
    {Test::Equals, u"hcc", 11, kAll, reader::size_colours},
    {Test::Equals, u"bz", 1, kAll, reader::sheet_units},
    {Test::Equals, u"hn", 5, kAll, reader::area},
    {Test::Equals, u"hrgb", 9, kAll, reader::colour_numbers},
    {Test::Begins, u"lgn", 1, kAll, reader::group_name},
    {Test::Begins, u"lyn", 1, kAll, reader::layer_name},
    {Test::Begins, u"lg", 1, kAll, reader::layer_group},
    {Test::Begins, u"ly", 1, kAll, reader::layer},
    {Test::Begins, u"lc", 1, kAll, reader::line_colour},
    {Test::Begins, u"lt", 1, kAll, reader::line_type},
    {Test::Begins, u"lw", 1, kAll, reader::line_width},
    {Test::Begins, u"cn$", 1, kAll, reader::font},
    {Test::Begins, u"cn", 1, kAll, reader::text_size},
    {Test::Begins, u"cc", 1, kAll, reader::cc_code},
    {Test::Equals, u"z1", 1, kAll, reader::attr_bit},
    {Test::Equals, u"z2", 1, kAll, reader::attr_bit},
    {Test::Equals, u"z3", 1, kAll, reader::attr_bit},
    {Test::Equals, u"z4", 1, kAll, reader::attr_bit},
    {Test::Equals, u"z5", 1, kAll, reader::attr_bit},
    {Test::Begins, u"pn", 1, kAll, reader::point_colour},
    {Test::Equals, u"pl", 1, kAll, reader::curve_open},
    {Test::Equals, u"msg", 1, kAll, reader::dim_start},
    {Test::Equals, u"#", 1, kAll, reader::group_end},
    {Test::Begins, u"hp", 3, kAll, reader::ind_point},
    {Test::Begins, u"hhp", 1, kAll, reader::next_ind_point},
    {Test::Equals, u"ci", 4, 4, reader::circle},
    {Test::Equals, u"ci", 8, kAll, reader::arc},
    {Test::Equals, u"ch", 6, kAll, reader::text},
    {Test::Equals, u"cv", 6, kAll, reader::text},
    {Test::Equals, u"cs", 6, kAll, reader::text},
    {Test::Equals, u"cr", 6, kAll, reader::text},
    {Test::Equals, u"co", 6, kAll, reader::text},
    {Test::Equals, u"cp", 6, kAll, reader::text},
    {Test::Equals, u"ct", 6, kAll, reader::text},
    {Test::Equals, u"ck", 6, kAll, reader::text},
    {Test::Equals, u"cz", 6, kAll, reader::text},
    {Test::Equals, u"c2", 6, kAll, reader::text},
    {Test::Equals, u"pt", 3, 3, reader::point},
    {Test::Equals, u"pt", 6, kAll, reader::marker},
    {Test::Equals, u"BL", 4, kAll, reader::block},
    {Test::Equals, u"sl", 5, 5, reader::solid_two},
    {Test::Equals, u"sl", 7, 7, reader::solid_three},
    {Test::Equals, u"sl", 9, kAll, reader::solid_four},
    {Test::Equals, u"sc", 9, kAll, reader::solid_circle},
    {Test::Equals, u"se", 9, kAll, reader::solid_circumference},
    {Test::Equals, u"so", 9, kAll, reader::solid_ring},
    {Test::Equals, u"sg", 9, kAll, reader::solid_ring_width},
    // Four fields that no keyword rule took: a plain line, field 0 included.
    {Test::Any, u"", 4, 4, reader::plain_line},
};

bool passes(const LineRule& r, std::u16string_view key) {
  switch (r.test) {
    case Test::Equals: return key == r.key;
    case Test::Begins: return key.starts_with(r.key);
    case Test::Contains: return key.find(r.key) != std::u16string_view::npos;
    case Test::Any: return true;
  }
  return false;
}

// For each first character of field 0 (slot 0: any character outside ASCII), the
// rules that can take such a line, in table order; saves testing every keyword.
struct RuleIndex {
  static constexpr std::size_t kSlots = 20;
  std::array<std::array<unsigned char, kSlots>, 128> rules{};
  std::array<unsigned char, 128> count{};
};

constexpr RuleIndex make_index() {
  RuleIndex x{};
  for (std::size_t c = 0; c < 128; ++c) {
    for (std::size_t r = 0; r < std::size(kRules); ++r) {
      const LineRule& rule = kRules[r];
      const bool keyed = rule.test == Test::Equals || rule.test == Test::Begins;
      if (keyed && (c == 0 || rule.key[0] != c)) continue;
      if (x.count[c] == RuleIndex::kSlots) throw "too many rules share a first letter";
      x.rules[c][x.count[c]++] = static_cast<unsigned char>(r);
    }
  }
  return x;
}

constexpr RuleIndex kIndex = make_index();

}  // namespace

void TJGdata::read_temp_line(std::u16string_view line, LineFields& fields) {
  if (fields.split(line)) apply_fields(fields);
}

void TJGdata::apply_fields(const LineFields& fields) {
  const std::u16string_view key = fields.at[0];  // never empty after a split
  const std::size_t slot = key[0] < 128 ? key[0] : 0;
  for (std::size_t k = 0; k < kIndex.count[slot]; ++k) {
    const LineRule& r = kRules[kIndex.rules[slot][k]];
    if (fields.n < r.min_n || fields.n > r.max_n || !passes(r, key)) continue;
    r.apply(fields, *this);
    return;
  }
}

void TJGdata::read_temp_text(std::u16string_view text) {
  text = text.substr(0, text.find(u'\0'));  // a NUL ends the text
  LineFields fields;
  for (const auto& s : split_lines(text)) read_temp_line(text.substr(s.start, s.size), fields);
}

namespace {

// Before an array runs full, gives it the room the whole file will need at the
// rate seen so far: one copy instead of a chain of doublings, each of which
// touches fresh memory and leaves the old block behind.
template <class T>
void reserve_ahead(std::vector<T>& a, int count, double rate) {
  const std::size_t need = static_cast<std::size_t>(std::max(count, 0)) + 2000;
  if (a.capacity() >= need) return;
  const double expect = std::max(static_cast<double>(count), 0.0) * rate;
  const double want = expect * 1.05 + 2000;
  // Large pages up to a little short of the expected end: the last one is
  // then never brought in for records that do not come.
  // A forecast still falls short where the lines to come are shorter than
  // those so far: room_ahead keeps the growth geometric all the same.
  reserve_prepared(a,
                   room_ahead(a.capacity(), need,
                              std::min(static_cast<std::size_t>(want), 64 * need)),
                   static_cast<std::size_t>(expect * 0.97));
}

}  // namespace

void TJGdata::reserve_records(double rate) {
  reserve_ahead(EntNo, EntN, rate);
  for_each_kind([&](auto kind) { reserve_ahead(kind.records(*this), kind.count(*this), rate); });
}

void TJGdata::forecast_room(double total, double& done, std::size_t lines, std::size_t units) {
  // Each line counted with the shortest break (LF or CR): a forecast too
  // high only reserves address space, one too low costs a copy.
  done += static_cast<double>(units + 1);
  // Every 1024 lines, once a 32nd of the file gives a fair rate.
  if (lines % 1024 == 0 && done * 32 >= total) reserve_records(total / done);
}

bool TJGdata::OpenTempFile(const std::u16string& fn) { return OpenTempFile(fn, 0U); }

bool TJGdata::OpenTempFile(const std::u16string& fn, unsigned threads) {
  return read_temp_with(fn, nullptr, threads);
}

bool TJGdata::OpenTempFile(const std::u16string& fn, RecordSink& sink, unsigned threads) {
  return read_temp_with(fn, &sink, threads);
}

bool TJGdata::read_temp_with(const std::u16string& fn, RecordSink* sink, unsigned threads) {
  if (threads == 1) return read_temp_file(fn, sink);
  if (threads == 0) {
    threads = usable_cores();
    // A small file is read before the threads would have started. On two
    // cores the pieces' hand-overs cost more than they save: a 10^6 plan
    // took 0.30 s against the plain read's 0.26 s.
    if (threads <= 2 || file_size_of(fn) < (std::uintmax_t{1} << 20))
      return read_temp_file(fn, sink);
  }
  // The caller's thread applies the rules (and, without a sink, stores the
  // records), one more reads, and with a sink one takes the records: the rest
  // parse, four at most. The rules' thread is the bound: 13 workers read a
  // 10^6 plan no faster than four (0.16 s against 0.12 s on 15 cores), and
  // each holds pieces of its own. Without a sink a 10^6 plan is read in
  // 0.068 s instead of 0.099 s (medians of 9 on 15 cores); the pieces in
  // flight hold some 22 MiB while it reads (reader_pieces.cpp).
  return read_temp_pieces(fn, sink, std::clamp(threads, 3U, 6U) - 2);
}

bool TJGdata::read_temp_file(const std::u16string& fn, RecordSink* sink) {
  MojiCode = false;
  if (!FileThere(fn)) return false;
  const double total = static_cast<double>(file_size_of(fn));
  double done = 0;  // units of the lines so far
  std::size_t lines = 0;
  // Line by line as the file is read: neither its bytes nor its text are
  // ever held whole.
  const auto rgb = RGB;  // the one table DataInit leaves alone
  LineFields fields;
  TextEncoding encoding = TextEncoding::Ansi;
  // With a sink, the records go out between two lines, when every one of
  // them is complete; the arrays keep their room for the next batch.
  auto hand = [&] {
    sink->Take(*this);
    EntN = 0;
    for_each_kind([&](auto kind) { kind.count(*this) = 0; });
  };
  auto count = [&](std::size_t units) {
    ++lines;
    if (sink) {
      if (EntN >= kSinkBatch) hand();
      return;
    }
    forecast_room(total, done, lines, units);
  };
  const bool read = for_each_file_line(
      fn, encoding,
      [&](std::u16string_view line) {
        read_temp_line(line, fields);
        count(line.size());
      },
      [&](std::string_view line) {  // most lines: split straight from the bytes
        if (fields.split(line)) apply_fields(fields);
        count(line.size());
      });
  if (!read) {
    // Unreadable part-way: start values, as for a file that cannot be read.
    if (lines > 0) {
      DataInit();
      RGB = rgb;
    }
    return false;
  }
  if (sink && EntN > 0) hand();
  // The answer is written in UTF-8 exactly when the input came with its mark.
  MojiCode = encoding == TextEncoding::Utf8;
  return true;
}

}  // namespace tx58
