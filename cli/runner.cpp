#include "cli/runner.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/preview.h"
#include "app/settings.h"
#include "app/summary.h"
#include "app/transform.h"
#include "platform/file.h"
#include "text/number.h"
#include "text/strings.h"

#ifndef TX58_VERSION
#define TX58_VERSION "0"
#endif

namespace tx58 {

namespace {

constexpr std::string_view kProgram = "tx58-run";

// A usage error: its one-line message names the bad value.
struct UsageError {
  std::string message;
};

// The names --kinds takes, in the table's order and then "all": "lines, arcs, ..., all".
std::string kind_names() {
  std::string out;
  for (const KindChoice& k : kChoices) (out += k.option) += ", ";
  return out + "all";
}

// A value as the user gave it, in quotes; control bytes as \xNN, so that a
// message stays one line whatever the value holds.
std::string in_quotes(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// The help of --kinds, broken where it was before the names came from the table.
std::string kinds_help() {
  std::string names = kind_names();
  const std::size_t last = names.rfind(", ");
  names.replace(last, 2, ", or ");
  std::string out = "Kinds to treat, comma-separated: ";
  std::size_t width = out.size();
  for (std::size_t start = 0; start < names.size();) {
    std::size_t end = names.find(", ", start);
    end = end == std::string::npos ? names.size() : end + 1;
    const std::string_view word(names.data() + start, end - start);
    if (width + word.size() > 72) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += '\n';
      width = 0;
    }
    out += word;
    width += word.size();
    if (end < names.size()) out += ' ', ++width;
    start = end + 1;
  }
  return out + " (default all)";
}

// Sets ch1..ch7 to exactly the kinds listed.
void apply_kinds(std::string_view list, GaibuChoices& c) {
  GaibuChoices chosen = c;
  for (const KindChoice& k : kChoices) chosen.*k.on = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    const std::string_view name = list.substr(start, comma - start);
    bool known = name == "all";
    for (const KindChoice& k : kChoices) {
      if (known && name == "all") chosen.*k.on = true;
      if (name == k.option) chosen.*k.on = known = true;
    }
    if (!known) {
      throw UsageError{"--kinds: unknown kind " + in_quotes(name) + " (" + kind_names() + ")"};
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  c = chosen;
}

int marker_index(std::string_view kind) {
  if (kind.size() == 1 && kind[0] >= '0' && kind[0] <= '6') return kind[0] - '0';
  const std::u16string k = from_utf8(kind);
  for (std::size_t i = 0; i < kMarkerNames.size(); ++i) {
    if (k == kMarkerNames[i]) return static_cast<int>(i);
  }
  throw UsageError{"--markers: unknown marker kind " + in_quotes(kind) +
                   " (0 to 6, or one of ＊ ○ ・ ＋ □ △ ×)"};
}

double scale_value(std::string_view text) {
  // Read as the dialog reads its scale box; only a finite positive number will do.
  const double v = TextToFloat(from_utf8(text));
  if (!(std::isfinite(v) && v > 0)) {
    throw UsageError{"--scale: " + in_quotes(text) + " is not a positive number"};
  }
  return v;
}

int colour_index(std::string_view text) {
  int v = -1;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || v < 0 || v >= kColourItems) {
    throw UsageError{"--color: " + in_quotes(text) + " is not a colour index from 0 to 265"};
  }
  return v;
}

// CLI11 messages are one line already; make sure of it.
std::string one_line(std::string s) {
  for (char& ch : s) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Args {
  std::string file, kinds, markers, scale, color, settings, output, preview;
  bool points = false, summary = false, verbose = false, quiet = false;
  bool has_kinds = false, has_markers = false, has_scale = false, has_color = false,
       has_settings = false, has_output = false, has_preview = false;
};

// Where the answer goes: OUT, standard output for "-", else FILE.
std::u16string output_path(const Args& a) {
  if (!a.has_output) return path_from_arg(a.file);
  return a.output == "-" ? standard_output_name() : path_from_arg(a.output);
}

// Parses argv; nullopt after help or version was printed.
std::optional<Args> parse_args(int argc, char** argv, std::ostream& out) {
  Args a;
  CLI::App app{
      "Puts a point or point marker on every end point of the chosen entities of an\n"
      "exchange file, as the dialog's OK does, and writes the answer over FILE.",
      std::string(kProgram)};
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Only -x and --x are options; "/path/to/file" is a file on Windows too.
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string(kProgram) + " " + TX58_VERSION);
  app.add_option("FILE", a.file, "Exchange file as the host writes it")->required();
  auto* kinds = app.add_option("-k,--kinds", a.kinds, kinds_help());
  auto* points = app.add_flag("-p,--points", a.points, "Plain points (the default)");
  auto* markers = app.add_option(
      "-m,--markers", a.markers, "Point markers of kind KIND: 0 to 6, or ＊ ○ ・ ＋ □ △ ×");
  markers->type_name("KIND");
  points->excludes(markers);
  auto* scale = app.add_option("-s,--scale", a.scale, "Marker scale, a number > 0 (default 1)");
  scale->type_name("X");
  auto* color = app.add_option(
      "-c,--color", a.color,
      "Colour list index 0 to 265: 0 the host's current colour, 1-9 line\n"
      "colours, 10-265 SXF colours 1-256 (default 0)");
  color->type_name("N");
  auto* settings = app.add_option("--settings", a.settings,
                 "Take the choices from a 13-line settings file; options override it")
      ->type_name("FILE");
  auto* output = app.add_option(
      "-o,--output", a.output,
      "Write the answer to OUT (- for standard output); FILE stays untouched");
  output->type_name("OUT");
  auto* preview = app.add_option(
      "--preview", a.preview,
      "Draw the input and the points of the run as a picture in the SVG file; without\n"
      "-o only the picture is written and FILE stays untouched");
  preview->type_name("SVG");
  app.add_flag("--summary", a.summary,
               "Print the counts of the input's entities and exit without writing");
  auto* verbose = app.add_flag("-v,--verbose", a.verbose, "Print each stage on stderr");
  auto* quiet = app.add_flag("-q,--quiet", a.quiet, "No progress and no result line");
  verbose->excludes(quiet);
  app.footer(
      "Exit status: 0 done; 1 FILE cannot be read or the answer cannot be written;\n"
      "2 usage error.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    const std::string help = app.help();
    out << help << (help.ends_with('\n') ? "" : "\n");
    return std::nullopt;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    throw UsageError{one_line(e.what())};
  }
  a.has_kinds = kinds->count() > 0;
  a.has_markers = markers->count() > 0;
  a.has_scale = scale->count() > 0;
  a.has_color = color->count() > 0;
  a.has_settings = settings->count() > 0;
  a.has_output = output->count() > 0;
  a.has_preview = preview->count() > 0;
  // The picture, the answer and the exchange file are three files, however
  // they are spelled or linked.
  const std::u16string file = path_from_arg(a.file);
  if (a.has_preview) {
    const std::u16string picture = path_from_arg(a.preview);
    if (same_file(picture, file) || (a.has_output && same_file(picture, output_path(a)))) {
      throw UsageError{"--preview: " + in_quotes(a.preview) + " is FILE or OUT"};
    }
  }
  if (a.has_output && same_file(output_path(a), file)) {
    throw UsageError{"--output: " + in_quotes(a.output) + " is FILE"};
  }
  return a;
}

// The choices: defaults or the settings file as the dialog would show them,
// then the options of the command line.
GaibuChoices choices_of(const Args& a) {
  Settings stored;
  if (a.has_settings) {
    if (!read_dat_file(path_from_arg(a.settings), stored)) {
      throw UsageError{"--settings: cannot read " + in_quotes(a.settings)};
    }
  }
  GaibuChoices c = choices_on_ok(stored.choices);
  if (a.has_kinds) apply_kinds(a.kinds, c);
  if (a.points) c.stp = 0;
  if (a.has_markers) {
    c.stp = 1;
    c.tm1 = marker_index(a.markers);
  }
  if (a.has_scale) c.tm2 = scale_value(a.scale);
  if (a.has_color) c.col = colour_index(a.color);
  if (!(c.ch1 || c.ch2 || c.ch3 || c.ch4 || c.ch5 || c.ch6 || c.ch7)) {
    // The dialog refuses OK without a kind; so does the runner.
    throw UsageError{"--settings: " + in_quotes(a.settings) + " chooses no kind; give --kinds"};
  }
  return c;
}

// The result line of a run, and its exit status.
int report(const Args& a, bool read, const GaibuResult& r, const std::string& out_name,
           std::ostream& err) {
  if (!read) {
    err << kProgram << ": cannot read " << in_quotes(a.file) << '\n';
    return 1;
  }
  if (!r.saved) {
    err << kProgram << ": cannot write " << in_quotes(out_name) << '\n';
    return 1;
  }
  if (!a.quiet) err << r.points << " points written to " << out_name << '\n';
  return 0;
}

int run(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Without even a program name there are no arguments: parse an empty line.
  std::string name(kProgram);
  char* no_args[] = {name.data(), nullptr};
  if (argc < 1 || argv == nullptr) {
    argc = 1;
    argv = no_args;
  }
  const std::optional<Args> parsed = parse_args(argc, argv, out);
  if (!parsed) return 0;
  const Args& a = *parsed;
  const GaibuChoices c = choices_of(a);

  const std::u16string in_path = path_from_arg(a.file);
  ProgressFn progress;
  if (a.verbose) {
    progress = [&err](std::u16string_view stage) { err << to_utf8(stage) << std::endl; };
  }
  if (!a.summary && !a.has_preview) {
    // Only the answer: the records are not kept, and the search runs while reading.
    const std::string& out_name = a.has_output ? a.output : a.file;
    bool read = false;
    const GaibuResult r = run_gaibu_file(in_path, c, output_path(a), progress,
                                       FailedSave::Keep, read);
    return report(a, read, r, out_name, err);
  }
  TJGdata jg;
  if (!load_input(jg, in_path)) {
    err << kProgram << ": cannot read " << in_quotes(a.file) << '\n';
    return 1;
  }
  if (a.summary) {
    out << to_utf8(input_summary(jg)) << '\n';
    return 0;
  }

  if (a.has_preview) {
    // The picture first: when it cannot be written, nothing is.
    int shown = 0;
    if (!write_preview(path_from_arg(a.preview), jg, c, &shown)) {
      err << kProgram << ": cannot write " << in_quotes(a.preview) << '\n';
      return 1;
    }
    if (!a.quiet) err << shown << " points drawn in " << a.preview << '\n';
    if (!a.has_output) return 0;
  }

  const std::string& out_name = a.has_output ? a.output : a.file;
  // A failed save keeps every file as it was: FILE (or OUT) is the user's.
  const GaibuResult r = run_transformation(jg, c, output_path(a), progress, FailedSave::Keep);
  return report(a, true, r, out_name, err);
}

}  // namespace

int run_cli(int argc, char** argv, std::ostream& out, std::ostream& err) {
  try {
    return run(argc, argv, out, err);
  } catch (const UsageError& e) {
    err << kProgram << ": " << e.message << '\n';
    return 2;
  } catch (const std::exception& e) {
    err << kProgram << ": " << one_line(e.what()) << '\n';
    return 1;
  } catch (...) {
    err << kProgram << ": unexpected failure\n";
    return 1;
  }
}

}  // namespace tx58
