// TForm1: the dialog's fields and its four handlers, without a window. The
// window side copies the controls to and from FormControls around the
// handlers and carries out what they ask of the window through FormWindow.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "endpoints/extract.h"
#include "exchange/jgdata.h"

namespace tx58 {

// What the controls hold. FormShow fills it and the window shows it; before
// Button1Click the window copies the controls' states back into it.
struct FormControls {
  std::array<bool, 7> CheckBox{};  // CheckBox1 .. CheckBox7
  bool RadioButton1 = true;
  bool RadioButton2 = false;
  int ComboBox1Index = 0;  // -1: no selection
  std::u16string Edit1 = u"1";
  std::vector<std::u16string> ComboBox2Items;  // filled when shown
  int ComboBox2Index = -1;                     // -1: no selection
  std::u16string LabelM;
};

// What the handlers ask of the window.
class FormWindow {
 public:
  // A modal message box with an OK button, captioned with the program title.
  virtual void show_message(std::u16string_view text) = 0;
  virtual void focus_first_check_box() = 0;
  // Moves the window's outer top-left corner to (left, top), screen pixels.
  virtual void move_to(int left, int top) = 0;
  // The window's outer top-left corner, screen pixels.
  virtual void position(int& left, int& top) const = 0;
  // Shows text in the status line and repaints it before returning.
  virtual void show_status(std::u16string_view text) = 0;
  // Closes the window; FormClose runs before this returns.
  virtual void close() = 0;

 protected:
  ~FormWindow() = default;
};

// The status line while the input is being read, and when it was not there
// or could not be read.
inline constexpr std::u16string_view kReadingText = u"図形データ読込中です";
inline constexpr std::u16string_view kNoInputText = u"JWC_TEMP.TXT が本体と同じフォルダにありません";
inline constexpr std::u16string_view kUnreadableText = u"JWC_TEMP.TXT を読み込めません";

// The items of the colour list: "現在線色", "線色1".."線色9", "SXF-1".."SXF-256".
std::vector<std::u16string> colour_items();

class TForm1 {
 public:
  explicit TForm1(FormWindow& window) : window_(window) {}
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  FormControls controls;

  std::u16string ExeDir;   // folder of the program, with trailing separator
  std::u16string DatFile;  // the settings file
  bool OKflag = false;
  int Fmx = 50, Fmy = 50;
  GaibuChoices choices;  // ch1..ch7, stp, tm1, tm2, col: what OK hands to the run
  std::unique_ptr<TJGdata> JG;  // from FormShow to FormClose

  // Loads the settings beside program_path and the exchange file, moves the
  // window and fills the controls: show_settings, load_input, input_read.
  void FormShow(const std::u16string& program_path);
  // FormShow up to the read: settings loaded, window moved, controls filled,
  // the status line cleared. A window that reads on another thread calls
  // this, reads input_path() into a fresh TJGdata with load_input, then
  // hands it to input_read.
  void show_settings(const std::u16string& program_path);
  std::u16string input_path() const { return ExeDir + u"JWC_TEMP.TXT"; }
  // Takes the read data; the status line shows its counts, or why there are
  // none when the file could not be read.
  void input_read(std::unique_ptr<TJGdata> jg, bool read);
  // OK: stores the choices and closes, or asks for a kind and stays open.
  void Button1Click();
  // Cancel: closes without storing.
  void Button2Click();
  // After OK: the transformation, then position and settings stored. Always
  // releases JG. A second call does nothing. run_chosen, then after_run.
  void FormClose();
  // FormClose's transformation alone (after OK only), for a window that runs
  // it on another thread; touches JG, choices and the status line only.
  void run_chosen();
  // The rest of FormClose, on the window's thread once run_chosen is done.
  void after_run();

 private:
  void set_status(std::u16string text);

  FormWindow& window_;
};

}  // namespace tx58
