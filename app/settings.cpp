#include "app/settings.h"

#include <algorithm>
#include <cmath>

#include "platform/file.h"
#include "platform/text_file.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {

namespace {

// What ends a folder's name in a path; on Windows a drive's colon too.
bool is_separator(char16_t c) {
#ifdef _WIN32
  return c == u'\\' || c == u'/' || c == u':';
#else
  return c == u'/';
#endif
}

}  // namespace

std::u16string dat_file_path(std::u16string_view program_path) {
  // The extension is the last dot of the file name, never one in a folder name.
  std::size_t dot = std::u16string_view::npos;
  for (std::size_t i = program_path.size(); i-- > 0;) {
    if (is_separator(program_path[i])) break;
    if (program_path[i] == u'.') {
      dot = i;
      break;
    }
  }
  std::u16string out(program_path.substr(0, dot));
  out += u".dat";
  return out;
}

std::u16string exe_dir(std::u16string_view program_path) {
  std::size_t end = program_path.size();
  while (end > 0 && !is_separator(program_path[end - 1])) --end;
  return std::u16string(program_path.substr(0, end));
}

namespace {

// Line i of the file: Fmx, Fmy, the kind choices, stp, tm1, tm2, col.
void apply_line(Settings& s, std::size_t i, std::u16string_view v) {
  GaibuChoices& c = s.choices;
  constexpr std::size_t kinds = kKindChoices.size();
  if (i >= 2 && i < 2 + kinds) {
    c.*kKindChoices[i - 2] = TextToBool(v);
    return;
  }
  switch (i < 2 ? i : i - kinds) {
    case 0: s.Fmx = TextToInt(v); break;
    case 1: s.Fmy = TextToInt(v); break;
    case 2: c.stp = TextToInt(v); break;
    case 3: c.tm1 = TextToInt(v); break;
    case 4: c.tm2 = TextToFloat(v); break;
    default: c.col = TextToInt(v); break;
  }
}

Settings from_file(const TextFile& f) {
  Settings s;
  const std::size_t n = std::min<std::size_t>(f.line_count(), kSettingsLines);
  for (std::size_t i = 0; i < n; ++i) apply_line(s, i, f.line(i));
  return s;
}

}  // namespace

Settings parse_dat_text(std::u16string_view text) {
  TextFile f;
  f.text = std::u16string(text);
  f.spans = split_lines(f.text);
  return from_file(f);
}

bool read_dat_file(const std::u16string& dat_file, Settings& out) {
  if (!FileThere(dat_file)) return false;
  TextFile f;
  if (!read_text_file(dat_file, f)) return false;
  out = from_file(f);
  return true;
}

Settings OpenDatFile(const std::u16string& dat_file) {
  Settings s;
  read_dat_file(dat_file, s);
  return s;
}

std::array<std::u16string, kSettingsLines> dat_lines(const Settings& s) {
  const GaibuChoices& c = s.choices;
  std::array<std::u16string, kSettingsLines> lines;
  std::size_t n = 0;
  lines[n++] = IntToText(s.Fmx);
  lines[n++] = IntToText(s.Fmy);
  for (const auto on : kKindChoices) lines[n++] = BoolToText(c.*on);
  lines[n++] = IntToText(c.stp);
  lines[n++] = IntToText(c.tm1);
  lines[n++] = FloatToText(c.tm2);
  lines[n++] = IntToText(c.col);
  return lines;
}

bool SaveDatFile(const std::u16string& dat_file, const Settings& s) {
  // The replace is atomic, so a failure leaves the previous file whole: it is
  // kept rather than deleted, and the next start reads the earlier choices.
  try {
    const auto lines = dat_lines(s);
    return write_text_file(dat_file, lines, true);
  } catch (...) {  // out of memory while building the lines
    return false;
  }
}

GaibuChoices choices_on_ok(const GaibuChoices& stored) {
  GaibuChoices c = stored;
  c.stp = stored.stp == 1 ? 1 : 0;
  if (c.tm1 < 0 || c.tm1 >= static_cast<int>(kMarkerNames.size())) c.tm1 = -1;
  if (c.col < 0 || c.col >= kColourItems) c.col = -1;
  // The edit box shows FloatToText of the scale; OK reads that text back.
  const double shown = TextToFloat(FloatToText(stored.tm2));
  c.tm2 = std::isfinite(shown) && shown > 0 ? shown : 1.0;
  return c;
}

std::u16string normalised_scale_text(std::u16string_view text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'０' && c <= u'９') c = static_cast<char16_t>(u'0' + (c - u'０'));
    else if (c == u'．') c = u'.';
    else if (c == u'－' || c == u'\u2212') c = u'-';  // the input method's minus, or the sign
  }
  return out;
}

}  // namespace tx58
