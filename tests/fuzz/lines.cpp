// The streaming line decoders against the whole-text one: for_each_text_line
// on the bytes, and for_each_file_line on them as a file read a few bytes at
// a time, must give exactly the lines and the encoding of decode_text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace tx58;
using tx58::fuzz::Scratch;

using Lines = std::vector<std::u16string>;

Lines lines_of(const TextFile& f) {
  Lines out;
  for (std::size_t i = 0; i < f.line_count(); ++i) out.emplace_back(f.line(i));
  return out;
}

// Both sinks of the byte-line reader into one list, an ASCII line widened.
void check_file(const std::u16string& path, std::size_t chunk, const TextFile& want) {
  const Lines want_lines = lines_of(want);
  Lines got;
  TextEncoding enc = TextEncoding::Utf16BE;
  TX58_FUZZ_CHECK(for_each_file_line(
      path, enc, [&](std::u16string_view line) { got.emplace_back(line); }, chunk));
  TX58_FUZZ_CHECK(enc == want.encoding);
  TX58_FUZZ_CHECK(got == want_lines);

  got.clear();
  enc = TextEncoding::Utf16BE;
  const auto wide = [&](std::u16string_view line) { got.emplace_back(line); };
  bool bytes_given = false;
  const auto ascii = [&](std::string_view line) {
    bytes_given = true;
    std::u16string w;
    for (const char c : line) {
      TX58_FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80);
      w.push_back(static_cast<char16_t>(c));
    }
    got.push_back(std::move(w));
  };
  TX58_FUZZ_CHECK(for_each_file_line(path, enc, wide, ascii, chunk));
  TX58_FUZZ_CHECK(enc == want.encoding);
  // Byte lines come only from files whose bytes are characters themselves.
  if (bytes_given) TX58_FUZZ_CHECK(enc == TextEncoding::Ansi || enc == TextEncoding::Utf8);
  TX58_FUZZ_CHECK(got == want_lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch("lines");
  const std::string_view bytes = fuzz::as_text(data, size);
  const TextFile want = decode_text(bytes);

  Lines got;
  const TextEncoding enc =
      for_each_text_line(bytes, [&](std::u16string_view line) { got.emplace_back(line); });
  TX58_FUZZ_CHECK(enc == want.encoding);
  TX58_FUZZ_CHECK(got == lines_of(want));

  const std::u16string path = scratch.file("text.txt");
  fuzz::write_bytes(scratch.path("text.txt"), bytes);
  TextFile whole;
  TX58_FUZZ_CHECK(read_text_file(path, whole));
  TX58_FUZZ_CHECK(whole.encoding == want.encoding && whole.text == want.text);

  // Pieces of a few bytes (cutting marks, CR LF pairs and multibyte
  // characters), of one byte for a short text (a read each), and the default.
  const std::size_t few = 2 + (size ? static_cast<unsigned char>(data[size - 1]) % 15 : 0);
  check_file(path, few, want);
  if (size <= 512) check_file(path, 1, want);
  check_file(path, std::size_t{1} << 20, want);
  return 0;
}
