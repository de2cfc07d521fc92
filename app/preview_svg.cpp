#include "app/preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "app/preview_shapes.h"
#include "text/number.h"
#include "text/strings.h"

namespace tx58 {

namespace {

using ld = long double;
using preview::Ellipse;
using preview::Section;
using preview::Style;

// Subpaths per <path> of strokes and dots: a browser draws a million lines
// as a thousand paths in seconds, as a million elements not at all.
constexpr int kPerPath = 1000;
constexpr double kPictureWidth = 1200;  // pixels for the longer side

bool finite(double v) { return std::isfinite(v); }

void append_hex(std::string& out, std::uint32_t rgb) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '#';
  for (int shift = 20; shift >= 0; shift -= 4) out += kHex[(rgb >> shift) & 15];
}

// One entity as SVG: path data (y turned up), or a whole <text> element.
class PathSink final : public preview::ShapeSink {
 public:
  // Numbers are rounded to multiples of quantum, those of exact points not.
  PathSink(std::string& out, const std::string& dot, double quantum, bool exact)
      : out_(out), dot_(dot), quantum_(exact ? 0 : quantum) {}
  void move(double x, double y) override { point('M', x, y); }
  void line(double x, double y) override { point('L', x, y); }
  void arc(const Ellipse& e, double t0, double t1, double x, double y) override {
    // y is turned up, so a turn counterclockwise in the drawing is the
    // negative sense of SVG (sweep flag 0); a negative flatness mirrors.
    const bool ccw = (e.flat < 0) == (t1 < t0);
    out_ += 'A';
    num(std::fabs(e.r));
    out_ += ' ';
    num(std::fabs(e.r * e.flat));
    out_ += ' ';
    num(-std::fmod(e.rot / preview::kDeg, 360.0));
    out_ += ccw ? " 0 0 " : " 0 1 ";
    num(x);
    out_ += ' ';
    num(-y);
  }
  void close() override { out_ += 'Z'; }
  void dot(double x, double y) override {
    point('M', x, y);  // exact: where the run puts the point
    out_ += dot_;
  }
  void text(const TJwwEntText& t, double size) override {
    out_ += "<text x=\"";
    num(t.x1);
    out_ += "\" y=\"";
    num(-t.y1);
    out_ += "\" font-size=\"";
    num(size);
    out_ += '"';
    if (t.y2 != 0 || t.x2 < 0) {  // any direction but along x
      out_ += " transform=\"rotate(";
      num(-std::atan2(t.y2, t.x2) / preview::kDeg);
      out_ += ' ';
      num(t.x1);
      out_ += ' ';
      num(-t.y1);
      out_ += ")\"";
    }
    out_ += '>';
    append_xml_text(out_, t.st);
    out_ += "</text>";
  }
  void colour(std::uint32_t rgb) override { rgb_ = rgb; }

  std::uint32_t rgb_ = 0;

 private:
  void point(char cmd, double x, double y) {
    out_ += cmd;
    num(x);
    out_ += ' ';
    num(-y);
  }
  void num(double v) {
    if (!finite(v)) {
      ok = false;
      return;
    }
    // A browser draws in single precision: seven digits of the view are
    // all it shows, and the file stays short.
    if (quantum_ > 0) {
      const double r = std::nearbyint(v / quantum_) * quantum_;
      if (finite(r)) v = r == 0 ? 0 : r;
    }
    append_float_text(out_, v);
  }

  std::string& out_;
  const std::string& dot_;
  const double quantum_;
};

class Picture {
 public:
  Picture(const TJGdata& jg, const GaibuChoices& c) : shapes_(jg, c) { fit_view(); }

  int point_count() const { return static_cast<int>(shapes_.points()); }

  // Appends the next part of the picture to out until it holds chunk bytes;
  // false once the picture is complete.
  bool write_next(std::string& out, std::size_t chunk) {
    if (!started_) {
      write_svg_head(out);
      started_ = true;
    }
    while (section_ < preview::kSections.size()) {
      const Section& s = preview::kSections[section_];
      const std::size_t n = shapes_.count(s.kind);
      while (index_ < n) {
        if (out.size() >= chunk) return true;
        write_item(s, index_++, out);
      }
      end_section(out);
      ++section_;
      index_ = 0;
    }
    if (!ended_) {
      write_note(out);
      out += "</svg>\n";
      ended_ = true;
    }
    return false;
  }

 private:
  void fit_view() {
    const preview::Extent all = shapes_.extent();
    ld x0 = 0, y0 = 0, w = 100, h = 100;  // an empty drawing: a plain sheet
    if (all.any) {
      x0 = all.x0, y0 = all.y0;
      w = static_cast<ld>(all.x1) - all.x0;
      h = static_cast<ld>(all.y1) - all.y0;
      const ld size = std::max(w, h);
      // A margin of 4 % of the longer side; a single point gets a unit square.
      const ld m = size > 0 ? size * 0.04L : std::max<ld>(1, std::fabs(x0) * 1e-6L);
      x0 -= m, y0 -= m, w += 2 * m, h += 2 * m;
      // Out of a browser's reach either way, but every number must be finite.
      const ld top = std::numeric_limits<double>::max();
      x0 = std::clamp<ld>(x0, -top, top), y0 = std::clamp<ld>(y0, -top, top);
      w = std::min(w, top), h = std::min(h, top);
    }
    vx_ = static_cast<double>(x0);
    vy_ = static_cast<double>(-(y0 + h));  // the top edge, y turned up
    vw_ = static_cast<double>(w);
    vh_ = static_cast<double>(h);
    if (!finite(vy_)) vy_ = -std::numeric_limits<double>::max();
    const double size = static_cast<double>(std::max(w, h));
    quantum_ = std::pow(10.0, std::floor(std::log10(size)) - 6);
    // Half a dot: 1, 2 or 5 times a power of ten, about a 260th of the view,
    // less where so many points crowd the view that dots would cover it.
    const double n = static_cast<double>(std::max<std::size_t>(shapes_.points(), 1));
    const double want = std::min(size / 260, std::sqrt(vw_ / n * vh_) / 4);
    const double step = std::pow(10.0, std::floor(std::log10(want)));
    const double half = want >= 5 * step ? 5 * step : want >= 2 * step ? 2 * step : step;
    // After the exact point (its own "M"), emitted points as diamonds and
    // the input's points as smaller squares, drawn by relative moves.
    std::string k, q;
    append_float_text(k, half);
    append_float_text(q, half / 2);
    end_dot_ = "m-" + k + " 0l" + k + ' ' + k + ' ' + k + " -" + k + " -" + k + " -" + k + 'z';
    pnt_dot_ = "m-" + q + " -" + q + "h" + k + "v" + k + "h-" + k + 'z';
  }

  // The view's left, top, width and height, each after its own text.
  void append_view(std::string& out, const std::array<std::string_view, 4>& before) const {
    const double v[] = {vx_, vy_, vw_, vh_};
    for (std::size_t i = 0; i < before.size(); ++i) {
      out += before[i];
      append_float_text(out, v[i]);
    }
  }

  void write_svg_head(std::string& out) const {
    const double ratio = vh_ / vw_;
    double pw = kPictureWidth, ph = kPictureWidth;
    if (finite(ratio) && ratio < 1) ph = std::max(120.0, std::round(kPictureWidth * ratio));
    if (finite(ratio) && ratio > 1) pw = std::max(120.0, std::round(kPictureWidth / ratio));
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"";
    append_float_text(out, pw);
    out += "\" height=\"";
    append_float_text(out, ph);
    append_view(out, {"\" viewBox=\"", " ", " ", " "});
    out += "\">\n";
    out +=
        "<style>\n"
        ".paper{fill:#fff}\n"
        ".line,.arc,.circle,.dim,.sld2{fill:none;stroke-linecap:round;stroke-linejoin:round}\n"
        ".line path,.arc path,.circle path,.dim path,.sld2 path{vector-effect:non-scaling-stroke}\n"
        ".line,.arc{stroke:#1d2b3a;stroke-width:1px}\n"
        ".circle,.dim,.line.off,.arc.off{stroke:#aeb6c0;stroke-width:1px;stroke-dasharray:none}\n"
        ".sld2{stroke:currentColor;stroke-width:3px}\n"
        ".sld3,.sld4,.sldc,.slde,.sldo,.sldg{fill:currentColor;stroke:none}\n"
        ".sld2.off{stroke-opacity:.25}\n"
        ".sld3.off,.sld4.off,.sldc.off,.slde.off,.sldo.off,.sldg.off{fill-opacity:.25}\n"
        ".text{fill:#1d2b3a;font-family:'Noto Sans CJK JP','Noto Sans CJK',sans-serif}\n"
        ".pnt{fill:#5f6b78}\n"
        ".end{fill:#e8004c}\n"
        "</style>\n<rect class=\"paper\"";
    append_view(out, {" x=\"", "\" y=\"", "\" width=\"", "\" height=\""});
    out += "\"/>\n";
  }

  // A note over the picture of the entities left out, if any.
  void write_note(std::string& out) const {
    const std::size_t n = shapes_.far_count();
    if (n == 0) return;
    out += "<text class=\"note\" x=\"";
    append_float_text(out, vx_ + vw_ / 100);
    out += "\" y=\"";
    append_float_text(out, vy_ + vh_ / 20);
    out += "\" font-size=\"";
    append_float_text(out, vh_ / 30);
    out += "\" fill=\"#e8004c\">";
    out += std::to_string(n);
    out += n == 1 ? " entity" : " entities";
    out += " left out: coordinates beyond what a browser can draw</text>\n";
  }

  void write_item(const Section& s, std::size_t i, std::string& out) {
    if (shapes_.treated(s.kind, i) == s.off || shapes_.far(s.kind, i)) return;
    item_.clear();
    const bool end = s.style == Style::Ends;
    PathSink sink(item_, end ? end_dot_ : pnt_dot_, quantum_, end);
    shapes_.draw(s.kind, i, sink);
    if (!sink.ok || item_.empty()) return;
    if (!open_) {
      out += "<g class=\"";
      out += s.name;
      if (s.off) out += " off";
      out += "\">\n";
      open_ = true;
    }
    switch (s.style) {
      case Style::Strokes:
      case Style::Dots:
      case Style::Ends:
        if (in_path_ == 0) out += "<path d=\"";
        out += item_;
        if (++in_path_ == kPerPath) {
          out += "\"/>\n";
          in_path_ = 0;
        }
        return;
      case Style::Solids:
        // Consecutive solids of one colour share a group.
        if (!in_colour_ || sink.rgb_ != rgb_) {
          if (in_colour_) out += "</g>\n";
          out += "<g color=\"";
          append_hex(out, sink.rgb_);
          out += "\">\n";
          in_colour_ = true;
          rgb_ = sink.rgb_;
        }
        out += "<path d=\"";
        out += item_;
        out += "\"/>\n";
        return;
      case Style::Texts:
        out += item_;
        out += '\n';
        return;
    }
  }

  void end_section(std::string& out) {
    if (in_path_ > 0) out += "\"/>\n";
    if (in_colour_) out += "</g>\n";
    if (open_) out += "</g>\n";
    in_path_ = 0;
    in_colour_ = open_ = false;
  }

  const preview::Shapes shapes_;
  double vx_ = 0, vy_ = 0, vw_ = 1, vh_ = 1;
  double quantum_ = 0;  // geometry is rounded to multiples of this
  std::string end_dot_, pnt_dot_;
  bool started_ = false, ended_ = false;
  std::size_t section_ = 0, index_ = 0;
  bool open_ = false, in_colour_ = false;
  int in_path_ = 0;
  std::uint32_t rgb_ = 0;
  std::string item_;
};

}  // namespace

void append_xml_text(std::string& out, std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if ((c >= 0xD800 && c <= 0xDFFF) || (c < 0x20 && c != '\t') ||
               (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF) {
      c = 0xFFFD;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: append_utf8(out, c);
    }
  }
}

ByteSource preview_source(const TJGdata& jg, const GaibuChoices& c, std::size_t chunk) {
  auto picture = std::make_shared<Picture>(jg, c);
  return [picture, chunk](std::string& out) { return picture->write_next(out, chunk); };
}

std::string preview_svg(const TJGdata& jg, const GaibuChoices& c) {
  std::string out;
  Picture picture(jg, c);
  while (picture.write_next(out, std::numeric_limits<std::size_t>::max())) {
  }
  return out;
}

bool write_preview(const std::u16string& path, const TJGdata& jg, const GaibuChoices& c,
                   int* points) {
  auto picture = std::make_shared<Picture>(jg, c);
  if (points) *points = picture->point_count();
  return replace_file(path, [picture](std::string& out) {
    return picture->write_next(out, std::size_t{1} << 20);
  });
}

}  // namespace tx58
