// The whole transformation on raw bytes: the bytes become the host's exchange
// file, the dialog's OK runs on it, and the answer must be one the host can
// take: CR LF lines, the input's UTF-8 mark kept, the attribute lines and then
// exactly one point line per point counted, nothing left beside the files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/transform.h"
#include "endpoints/extract.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace tx58;
using tx58::fuzz::Scratch;

constexpr std::string_view kMark = "\xEF\xBB\xBF";

struct Choice {
  GaibuChoices c;
  bool over_input = false;    // the answer replaces the input, as the host has it
  std::string_view bai_text;  // the scale as a marker line shows it
};

// The last two bytes pick the choices, so that the seeds (ending in a line
// break) run with every kind and plain points.
Choice choice_of(std::string_view bytes) {
  const auto at = [&](std::size_t back) -> unsigned {
    return bytes.size() >= back ? static_cast<unsigned char>(bytes[bytes.size() - back]) : 0u;
  };
  const unsigned b = at(1), b2 = at(2);
  Choice ch;
  ch.c.stp = static_cast<int>(b & 1u);
  ch.c.tm1 = static_cast<int>((b >> 1) & 7u);  // 7 is outside the list
  ch.over_input = (b & 0x10u) != 0;
  if (b & 0x20u) {  // some kinds only
    bool* const kinds[] = {&ch.c.ch1, &ch.c.ch2, &ch.c.ch3, &ch.c.ch4,
                           &ch.c.ch5, &ch.c.ch6, &ch.c.ch7};
    for (unsigned k = 0; k < 7; ++k) *kinds[k] = ((b2 >> k) & 1u) != 0;
  }
  struct Scale {
    double tm2;
    std::string_view text;
  };
  // A scale too small to draw is written as 1.
  constexpr Scale kScales[] = {{1.0, "1"}, {0.5, "0.5"}, {1e-11, "1"}, {-2.5, "-2.5"}};
  const Scale& s = kScales[(b >> 6) & 3u];
  ch.c.tm2 = s.tm2;
  ch.bai_text = s.text;
  ch.c.col = static_cast<int>(b2);
  return ch;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool all_of(std::string_view s, std::string_view set) {
  return !s.empty() && s.find_first_not_of(set) == std::string_view::npos;
}
bool is_hex(std::string_view s) { return all_of(s, "0123456789ABCDEF"); }
bool is_dec(std::string_view s) {
  return all_of(starts_with(s, "-") ? s.substr(1) : s, "0123456789");
}

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sp = line.find(' ', start);
    out.push_back(line.substr(start, sp - start));
    if (sp == std::string_view::npos) return out;
    start = sp + 1;
  }
}

// A number as FloatToText writes it: digits, one point at most, an exponent.
bool is_number(std::string_view s) {
  if (starts_with(s, "-")) s.remove_prefix(1);
  const std::size_t e = s.find('E');
  std::string_view mantissa = s.substr(0, e);
  if (!all_of(mantissa, "0123456789.") || mantissa.find('.') != mantissa.rfind('.')) return false;
  if (e == std::string_view::npos) return true;
  std::string_view exp = s.substr(e + 1);
  if (starts_with(exp, "-")) exp.remove_prefix(1);
  return all_of(exp, "0123456789");
}

int marker_code(int tm1) {
  const int cod = -(tm1 + 1);
  return cod < -7 || cod > 11 ? -3 : cod;  // the writer's clean-up
}

void check_answer(std::string_view answer, bool marked, const Choice& ch, int points) {
  TX58_FUZZ_CHECK(starts_with(answer, kMark) == marked);
  if (marked) answer.remove_prefix(kMark.size());
  fuzz::check_line_breaks_and_numbers(answer);
  // Numbers and keywords only: the same bytes in either encoding.
  for (const char c : answer) TX58_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
  const auto lines = fuzz::crlf_lines(answer);
  std::size_t i = 0;
  if (i < lines.size() && lines[i] == "bz") ++i;
  // The attributes are all written once after the reset, in this order.
  const auto next = [&](std::string_view key, bool (*value)(std::string_view)) {
    TX58_FUZZ_CHECK(i < lines.size() && starts_with(lines[i], key));
    TX58_FUZZ_CHECK(value(lines[i].substr(key.size())));
    ++i;
  };
  next("lg", is_hex);
  next("ly", is_hex);
  next("lc", is_dec);
  next("pn", is_dec);
  TX58_FUZZ_CHECK(i < lines.size() && lines[i] == "lt1");
  ++i;
  if (i < lines.size() && starts_with(lines[i], "lw")) next("lw", is_dec);
  const std::string cod = std::to_string(marker_code(ch.c.tm1));
  int seen = 0;
  for (; i < lines.size(); ++i, ++seen) {
    const auto f = fields_of(lines[i]);
    TX58_FUZZ_CHECK(f[0] == "pt");
    if (ch.c.stp == 0) {
      TX58_FUZZ_CHECK(f.size() == 3);
    } else {
      TX58_FUZZ_CHECK(f.size() == 6);
      TX58_FUZZ_CHECK(f[3] == ch.bai_text && f[4] == "0" && f[5] == cod);
    }
    TX58_FUZZ_CHECK(is_number(f[1]) && is_number(f[2]));
  }
  TX58_FUZZ_CHECK(seen == points);
}

const std::vector<std::u16string_view> kStages = {kStageLine, kStageArc,  kStageSld2,
                                                  kStageSld3, kStageSld4, kStageSldC,
                                                  kStageSldE, kStageRing, kStageSave};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch("reader");
  scratch.clear();
  const std::string_view bytes = fuzz::as_text(data, size);
  const Choice ch = choice_of(bytes);

  const std::u16string in = scratch.file("JWC_TEMP.TXT");
  fuzz::write_bytes(scratch.path("JWC_TEMP.TXT"), bytes);
  const std::string answer_name = ch.over_input ? "JWC_TEMP.TXT" : "answer.txt";
  TJGdata jg;
  TX58_FUZZ_CHECK(load_input(jg, in));
  std::vector<std::u16string> stages;
  const GaibuResult r = run_transformation(jg, ch.c, scratch.file(answer_name),
                                           [&](std::u16string_view s) { stages.emplace_back(s); });
  TX58_FUZZ_CHECK(r.saved);
  TX58_FUZZ_CHECK(std::vector<std::u16string_view>(stages.begin(), stages.end()) == kStages);

  std::vector<std::string> want = {"JWC_TEMP.TXT"};
  if (!ch.over_input) want.push_back("answer.txt");
  TX58_FUZZ_CHECK(scratch.entries() == want);  // no temporary file left
  const std::string answer = fuzz::read_bytes(scratch.path(answer_name));
  check_answer(answer, starts_with(bytes, kMark), ch, r.points);

  // The runner's streamed run, plain and on pieces parsed by workers: the same bytes.
  if (!ch.over_input) {
    for (const unsigned threads : {1U, 3U}) {
      bool read = false;
      const GaibuResult s = run_gaibu_file(in, ch.c, scratch.file("streamed.txt"), {},
                                         FailedSave::Keep, read, threads);
      TX58_FUZZ_CHECK(read && s.saved && s.points == r.points);
      TX58_FUZZ_CHECK(fuzz::read_bytes(scratch.path("streamed.txt")) == answer);
    }
  }
  return 0;
}
