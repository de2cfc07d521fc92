/*
 * Takes the choices from the settings file into the controls, back out of them on OK, through the
 * transformation and into the settings file again. The button handlers do not start the work
 * themselves: they set OKflag and ask the window to close, and the closing side calls run_chosen
 * and then after_run. Both need JG, so input_read has to come before them.
 */
#include "app/form.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/dialog_layout.h"
#include "app/summary.h"
#include "app/transform.h"
#include "platform/file.h"
#include "text/number.h"

namespace tx58 {

std::vector<std::u16string> colour_items() {
  std::vector<std::u16string> items;
  items.reserve(kColourItems);
  items.emplace_back(u"現在線色");
  // The place in the list is what choices.col holds: 0 for the current colour, 1 to 9 for the line
  // colours, 10 to 265 for the SXF ones, so "SXF-5" is 14. Another order would change what saved
  // settings mean.
  for (int i = 1; i <= 9; ++i) items.push_back(u"線色" + IntToText(i));
  for (int i = 1; i <= 256; ++i) items.push_back(u"SXF-" + IntToText(i));
  return items;
}

namespace {

// A list shows no selection for an index outside its items.
int list_index(int index, int items) { return index >= 0 && index < items ? index : -1; }

}  // namespace

void TForm1::set_status(std::u16string text) {
  controls.LabelM = std::move(text);
  window_.show_status(controls.LabelM);
}

void TForm1::FormShow(const std::u16string& program_path) {
  show_settings(program_path);
  auto jg = std::make_unique<TJGdata>();
  const bool read = load_input(*jg, input_path());
  input_read(std::move(jg), read);
}

void TForm1::show_settings(const std::u16string& program_path) {
  // input_path() is built from ExeDir, so this comes before any read of the exchange file.
  ExeDir = exe_dir(program_path);
  DatFile = dat_file_path(program_path);
  const Settings s = OpenDatFile(DatFile);
  Fmx = s.Fmx;
  Fmy = s.Fmy;
  choices = s.choices;

  window_.move_to(Fmx, Fmy);
  set_status(u"");
  OKflag = false;

  for (std::size_t i = 0; i < kKindChoices.size(); ++i)
    controls.CheckBox[i] = choices.*kKindChoices[i];
  // Any stp but 1 shows "点".
  controls.RadioButton1 = choices.stp != 1;
  controls.RadioButton2 = choices.stp == 1;
  // An index from the file that the list lacks becomes -1; Button1Click stores whatever index the
  // field then holds, -1 included.
  controls.ComboBox1Index = list_index(choices.tm1, static_cast<int>(kMarkerNames.size()));
  controls.Edit1 = FloatToText(choices.tm2);
  controls.ComboBox2Items = colour_items();
  controls.ComboBox2Index =
      list_index(choices.col, static_cast<int>(controls.ComboBox2Items.size()));
}

void TForm1::input_read(std::unique_ptr<TJGdata> jg, bool read) {
  // JG is set after a failed read too, so OK still runs and saves the settings.
  JG = std::move(jg);
  if (read) {
    set_status(input_summary(*JG));
  } else {
    // Started without the host (a double-click): say why every count is 0.
    set_status(std::u16string(FileThere(input_path()) ? kUnreadableText : kNoInputText));
  }
}

void TForm1::Button1Click() {
  // Copied even when no kind is ticked; OKflag stays false on that path, so nothing is run or
  // saved.
  for (std::size_t i = 0; i < kKindChoices.size(); ++i)
    choices.*kKindChoices[i] = controls.CheckBox[i];
  if (std::ranges::none_of(controls.CheckBox, std::identity{})) {
    window_.show_message(kNoKindMessage);
    window_.focus_first_check_box();
    return;
  }
  choices.stp = controls.RadioButton2 ? 1 : 0;
  choices.tm1 = controls.ComboBox1Index;
  const double scale = TextToFloat(normalised_scale_text(controls.Edit1));
  // "1e999" parses to infinity: a scale the host cannot draw, so it counts as
  // not positive like "0" or "abc".
  choices.tm2 = std::isfinite(scale) && scale > 0 ? scale : 1.0;
  choices.col = controls.ComboBox2Index;
  // Set before close(), which sets off the run: by then OKflag and choices must be final.
  OKflag = true;
  window_.close();
}

void TForm1::Button2Click() {
  OKflag = false;
  window_.close();
}

void TForm1::FormClose() {
  run_chosen();
  after_run();
}

void TForm1::run_chosen() {
  if (!JG || !OKflag) return;
  run_transformation(*JG, choices, input_path(),
                     [this](std::u16string_view text) { set_status(std::u16string(text)); });
}

void TForm1::after_run() {
  if (!JG) return;
  if (OKflag) {
    // Asked only now, as the user may have moved the window since show_settings. If run_chosen
    // throws, this is not reached and the settings file stays as it was.
    window_.position(Fmx, Fmy);
    SaveDatFile(DatFile, Settings{Fmx, Fmy, choices});
  }
  // A null JG is what makes a second FormClose do nothing.
  JG.reset();
}

}  // namespace tx58
