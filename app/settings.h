// The settings file beside the program: the dialog's choices and position,
// thirteen lines, one value each, in a fixed order and without names; and
// the program's folder, where it also finds the exchange file.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "endpoints/extract.h"

namespace tx58 {

// Every stored value; the defaults are those of a first start.
struct Settings {
  int Fmx = 50;  // left edge of the dialog, screen pixels
  int Fmy = 50;  // top edge
  GaibuChoices choices;  // ch1..ch7, stp, tm1, tm2, col
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The kind choices' members in the order of kChoices: of their check boxes
// and of their lines, 3 to 9.
inline constexpr auto kKindChoices = [] {
  std::array<bool GaibuChoices::*, std::size(kChoices)> on{};
  for (std::size_t i = 0; i < on.size(); ++i) on[i] = kChoices[i].on;
  return on;
}();
// Fmx, Fmy, the kind choices, stp, tm1, tm2, col.
inline constexpr int kSettingsLines = 2 + static_cast<int>(kKindChoices.size()) + 4;
// Items of the marker list, "＊" (index 0) to "×" (index 6).
inline constexpr std::array<std::u16string_view, 7> kMarkerNames = {
    u"＊", u"○", u"・", u"＋", u"□", u"△", u"×"};
// Items of the colour list: "現在線色", nine line colours, 256 SXF colours.
inline constexpr int kColourItems = 266;

// The settings file of a program: its path with the extension replaced by
// ".dat" (appended when the name has none).
std::u16string dat_file_path(std::u16string_view program_path);
// The folder of a program's path, with its trailing separator; empty when the
// path names no folder.
std::u16string exe_dir(std::u16string_view program_path);

// The settings in dat_file over the defaults. A missing or unreadable file
// gives the defaults; a short file keeps the defaults of its missing lines; a
// line that does not parse gives 0, false or 0.0; lines after the 13th are
// ignored. No value is range-checked.
Settings OpenDatFile(const std::u16string& dat_file);
// As OpenDatFile, but false (out untouched) when the file is missing or unreadable.
bool read_dat_file(const std::u16string& dat_file, Settings& out);
// Settings read from already decoded text, as OpenDatFile reads a file.
Settings parse_dat_text(std::u16string_view text);
// The thirteen lines that SaveDatFile writes.
std::array<std::u16string, kSettingsLines> dat_lines(const Settings& s);
// Writes the thirteen lines, UTF-8 with mark and CR LF, replacing dat_file
// in one step. False when that failed; an earlier file then stays as it was.
bool SaveDatFile(const std::u16string& dat_file, const Settings& s);

// The choices that OK hands to the extraction when the dialog was filled from
// stored and nothing was touched: a list index outside its list reads -1, a
// stp other than 1 reads 0 ("点" selected), and a scale whose shown text is
// not a positive finite number becomes 1.
GaibuChoices choices_on_ok(const GaibuChoices& stored);

// The scale text as OK reads it: blanks around it (ASCII and ideographic)
// dropped, full-width digits, point and minus turned into their ASCII forms;
// anything else is left for the number parser to refuse.
std::u16string normalised_scale_text(std::u16string_view text);

}  // namespace tx58
