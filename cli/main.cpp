// tx58-run: the transformation without a window. Everything but the Windows
// argument and console handling lives in cli/runner.cpp.
#include <iostream>

#include "cli/runner.h"
#include "platform/file.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <streambuf>
#include <string>
#include <vector>

#include "text/strings.h"

namespace {

// UTF-8 text to a console window through WriteConsoleW, so that Japanese
// shows whatever the console's code page; line by line.
class ConsoleBuf : public std::streambuf {
 public:
  explicit ConsoleBuf(HANDLE h) : h_(h) {}
  ~ConsoleBuf() override { write_out(); }

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    buf_.push_back(traits_type::to_char_type(ch));
    if (ch == '\n') write_out();
    return ch;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    buf_.append(s, static_cast<std::size_t>(n));
    if (std::memchr(s, '\n', static_cast<std::size_t>(n))) write_out();
    return n;
  }
  int sync() override {
    write_out();
    return 0;
  }

 private:
  void write_out() {
    if (buf_.empty()) return;
    const std::u16string text = tx58::from_utf8(buf_);
    const std::wstring wide = tx58::wide_string(text);
    DWORD done = 0;
    WriteConsoleW(h_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
    buf_.clear();
  }

  HANDLE h_;
  std::string buf_;
};

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode);
}

}  // namespace

int main() {
  // Ctrl+C or a closed console while saving: the file is left whole.
  tx58::remove_partial_files_on_signals();
  // The narrow argv of the C runtime is in the ANSI code page and loses
  // characters it cannot hold; take the wide command line and pass UTF-8.
  int n = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!wargv) {
    std::cerr << "tx58-run: cannot read the command line\n";
    return 2;
  }
  std::vector<std::string> args;
  for (int i = 0; i < n; ++i) {
    const std::wstring_view w(wargv[i]);
    args.push_back(tx58::to_utf8(std::u16string(w.begin(), w.end())));
  }
  LocalFree(wargv);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const HANDLE hout = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE herr = GetStdHandle(STD_ERROR_HANDLE);
  ConsoleBuf out_console(hout), err_console(herr);
  std::ostream out(is_console(hout) ? &out_console : std::cout.rdbuf());
  std::ostream err(is_console(herr) ? &err_console : std::cerr.rdbuf());
  const int rc = tx58::run_cli(n, argv.data(), out, err);
  out.flush();
  err.flush();
  return rc;
}

#else

int main(int argc, char** argv) {
  // Killed while saving: no temporary file is left beside the answer.
  tx58::remove_partial_files_on_signals();
  return tx58::run_cli(argc, argv, std::cout, std::cerr);
}

#endif
