#include "app/form.h"

#include <cmath>

#include "app/dialog_layout.h"
#include "app/summary.h"
#include "app/transform.h"
#include "text/number.h"

namespace tx58 {

std::vector<std::u16string> colour_items() {
  std::vector<std::u16string> items;
  items.reserve(kColourItems);
  items.emplace_back(u"現在線色");
  for (int i = 1; i <= 9; ++i) items.push_back(u"線色" + IntToText(i));
  for (int i = 1; i <= 256; ++i) items.push_back(u"SXF-" + IntToText(i));
  return items;
}

std::u16string exe_dir(std::u16string_view program_path) {
  auto is_separator = [](char16_t c) {
#ifdef _WIN32
    return c == u'\\' || c == u'/' || c == u':';
#else
    return c == u'/';
#endif
  };
  std::size_t end = program_path.size();
  while (end > 0 && !is_separator(program_path[end - 1])) --end;
  return std::u16string(program_path.substr(0, end));
}

namespace {

// A list shows no selection for an index outside its items.
int list_index(int index, int items) { return index >= 0 && index < items ? index : -1; }

}  // namespace

GaibuChoices TForm1::choices() const {
  GaibuChoices c;
  c.ch1 = ch1;
  c.ch2 = ch2;
  c.ch3 = ch3;
  c.ch4 = ch4;
  c.ch5 = ch5;
  c.ch6 = ch6;
  c.ch7 = ch7;
  c.stp = stp;
  c.tm1 = tm1;
  c.tm2 = tm2;
  c.col = col;
  return c;
}

void TForm1::set_status(std::u16string text) {
  controls.LabelM = std::move(text);
  window_.show_status(controls.LabelM);
}

void TForm1::FormShow(const std::u16string& program_path) {
  ExeDir = exe_dir(program_path);
  DatFile = dat_file_path(program_path);
  const Settings s = OpenDatFile(DatFile);
  Fmx = s.Fmx;
  Fmy = s.Fmy;
  ch1 = s.choices.ch1;
  ch2 = s.choices.ch2;
  ch3 = s.choices.ch3;
  ch4 = s.choices.ch4;
  ch5 = s.choices.ch5;
  ch6 = s.choices.ch6;
  ch7 = s.choices.ch7;
  stp = s.choices.stp;
  tm1 = s.choices.tm1;
  tm2 = s.choices.tm2;
  col = s.choices.col;

  window_.move_to(Fmx, Fmy);
  set_status(u"");
  OKflag = false;

  JG = std::make_unique<TJGdata>();
  load_input(*JG, ExeDir + u"JWC_TEMP.TXT");

  controls.CheckBox = {ch1, ch2, ch3, ch4, ch5, ch6, ch7};
  // Any stp but 1 shows "点".
  controls.RadioButton1 = stp != 1;
  controls.RadioButton2 = stp == 1;
  controls.ComboBox1Index = list_index(tm1, static_cast<int>(kMarkerNames.size()));
  controls.Edit1 = FloatToText(tm2);
  controls.ComboBox2Items = colour_items();
  controls.ComboBox2Index = list_index(col, static_cast<int>(controls.ComboBox2Items.size()));

  set_status(input_summary(*JG));
}

void TForm1::Button1Click() {
  const auto& box = controls.CheckBox;
  ch1 = box[0];
  ch2 = box[1];
  ch3 = box[2];
  ch4 = box[3];
  ch5 = box[4];
  ch6 = box[5];
  ch7 = box[6];
  if (!(ch1 || ch2 || ch3 || ch4 || ch5 || ch6 || ch7)) {
    window_.show_message(kNoKindMessage);
    window_.focus_first_check_box();
    return;
  }
  stp = controls.RadioButton2 ? 1 : 0;
  tm1 = controls.ComboBox1Index;
  tm2 = TextToFloat(controls.Edit1);
  // "1e999" parses to infinity: a scale the host cannot draw, so it counts as
  // not positive like "0" or "abc".
  if (!(std::isfinite(tm2) && tm2 > 0)) tm2 = 1.0;
  col = controls.ComboBox2Index;
  OKflag = true;
  window_.close();
}

void TForm1::Button2Click() {
  OKflag = false;
  window_.close();
}

void TForm1::FormClose() {
  if (!JG) return;
  if (OKflag) {
    RunGaibuProc(*JG, choices(), ExeDir + u"JWC_TEMP.TXT",
                 [this](std::u16string_view text) { set_status(std::u16string(text)); });
    window_.position(Fmx, Fmy);
    Settings s;
    s.Fmx = Fmx;
    s.Fmy = Fmy;
    s.choices = choices();
    SaveDatFile(DatFile, s);
  }
  JG.reset();
}

}  // namespace tx58
