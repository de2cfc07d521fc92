// The settings file through the dialog: any bytes as tx58.dat, the dialog
// shown and OK pressed with nothing touched. What it then saves must read
// back the same and be saved again byte for byte; its choices must be those
// the runner takes from the same file (choices_on_ok). Without a kind chosen
// OK stays open, and Cancel leaves the file alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/form.h"
#include "app/settings.h"
#include "platform/text_file.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace tx58;
using tx58::fuzz::Scratch;

class Window final : public FormWindow {
 public:
  TForm1* form = nullptr;
  int left = -1, top = -1;
  int messages = 0;
  bool closed = false;

  void show_message(std::u16string_view) override { ++messages; }
  void focus_first_check_box() override {}
  void move_to(int l, int t) override {
    left = l;
    top = t;
  }
  void position(int& l, int& t) const override {
    l = left;
    t = top;
  }
  void show_status(std::u16string_view) override {}
  void close() override {
    closed = true;
    form->FormClose();
  }
};

Settings with(int fmx, int fmy, const GaibuChoices& c) {
  Settings s;
  s.Fmx = fmx;
  s.Fmy = fmy;
  s.choices = c;
  return s;
}

bool any_kind(const GaibuChoices& c) {
  return c.ch1 || c.ch2 || c.ch3 || c.ch4 || c.ch5 || c.ch6 || c.ch7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch("settings");
  scratch.clear();
  const std::string_view bytes = fuzz::as_text(data, size);
  fuzz::write_bytes(scratch.path("tx58.dat"), bytes);
  const std::u16string dat = scratch.file("tx58.dat");

  Settings stored;
  TX58_FUZZ_CHECK(read_dat_file(dat, stored));
  // Compared as the lines they save: a scale may read as NaN.
  TX58_FUZZ_CHECK(dat_lines(stored) == dat_lines(parse_dat_text(decode_text(bytes).text)));

  Window window;
  TForm1 form(window);
  window.form = &form;
  form.FormShow(scratch.file("tx58.exe"));
  TX58_FUZZ_CHECK(window.left == stored.Fmx && window.top == stored.Fmy);
  form.Button1Click();

  if (!any_kind(stored.choices)) {
    TX58_FUZZ_CHECK(!window.closed && window.messages == 1);
    form.Button2Click();
    TX58_FUZZ_CHECK(window.closed);
    TX58_FUZZ_CHECK(fuzz::read_bytes(scratch.path("tx58.dat")) == bytes);
    TX58_FUZZ_CHECK(scratch.entries() == std::vector<std::string>{"tx58.dat"});
    return 0;
  }

  TX58_FUZZ_CHECK(window.closed && window.messages == 0);
  const Settings saved = with(stored.Fmx, stored.Fmy, form.choices);
  TX58_FUZZ_CHECK(saved == with(stored.Fmx, stored.Fmy, choices_on_ok(stored.choices)));
  Settings back;
  TX58_FUZZ_CHECK(read_dat_file(dat, back));
  TX58_FUZZ_CHECK(back == saved);
  // A second OK on what was saved changes nothing.
  TX58_FUZZ_CHECK(with(0, 0, choices_on_ok(back.choices)) == with(0, 0, back.choices));
  const std::string first = fuzz::read_bytes(scratch.path("tx58.dat"));
  TX58_FUZZ_CHECK(SaveDatFile(scratch.file("again.dat"), back));
  TX58_FUZZ_CHECK(fuzz::read_bytes(scratch.path("again.dat")) == first);
  TX58_FUZZ_CHECK(
      (scratch.entries() == std::vector<std::string>{"JWC_TEMP.TXT", "again.dat", "tx58.dat"}));
  return 0;
}
