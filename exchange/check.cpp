// The check of held values against the ranges the host knows.
#include "exchange/check.h"

#include <cmath>
#include <string>
#include <type_traits>

#include "exchange/command_lines.h"
#include "exchange/detail/entity_rules.h"
#include "exchange/entity_kinds.h"
#include "text/number.h"

namespace tx58 {

namespace {

// f(name, value) on every number of a record that the writer writes.
template <class F>
void each_number(const TJwwEntLine& r, F&& f) {
  // The name passed with each value ends up as HeldProblem::field, so it must match the member's
  // spelling.
  f("x1", r.x1), f("y1", r.y1), f("x2", r.x2), f("y2", r.y2);
}
template <class F>
void each_number(const TJwwEntCircle& r, F&& f) {
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr);
}
template <class F>
void each_number(const TJwwEntArc& r, F&& f) {
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr), f("sa", r.sa), f("ea", r.ea), f("he", r.he),
      f("ka", r.ka);
}
template <class F>
void each_number(const TJwwEntText& r, F&& f) {
  f("x1", r.x1), f("y1", r.y1), f("x2", r.x2), f("y2", r.y2);
  // With cn 1..10 the host's own size is written in place of the record's, so a NaN in mw goes
  // unreported for cn 3 but is reported for cn 0.
  if (r.cn < 1 || r.cn > 10) f("mw", r.mw), f("mh", r.mh), f("md", r.md);
}
template <class F>
void each_number(const TJwwEntPnt& r, F&& f) {
  f("px", r.px), f("py", r.py);
}
template <class F>
void each_number(const TJwwEntMark& r, F&& f) {
  f("px", r.px), f("py", r.py), f("bai", r.bai), f("ang", r.ang);
}
template <class F>
void each_number(const TJwwEntDim& r, F&& f) {
  // The prefixes tell the two parts apart, since line and text both have an x1.
  f("lin.x1", r.lin.x1), f("lin.y1", r.lin.y1), f("lin.x2", r.lin.x2), f("lin.y2", r.lin.y2);
  f("txt.x1", r.txt.x1), f("txt.y1", r.txt.y1), f("txt.x2", r.txt.x2), f("txt.y2", r.txt.y2);
}
template <class F>
void each_number(const TJwwEntBlk& r, F&& f) {
  // Needed although check_held leaves blocks out: its early return does not discard the code after
  // it, so the call to each_number is still compiled for this record type.
  f("px", r.px), f("py", r.py);
}
template <class F>
void each_number(const TJwwEntSld2& r, F&& f) {
  f("x1", r.x1), f("y1", r.y1), f("x2", r.x2), f("y2", r.y2);
}
template <class F>
void each_number(const TJwwEntSld3& r, F&& f) {
  f("x1", r.x1), f("y1", r.y1), f("x2", r.x2), f("y2", r.y2), f("x3", r.x3), f("y3", r.y3);
}
template <class F>
void each_number(const TJwwEntSld4& r, F&& f) {
  f("x1", r.x1), f("y1", r.y1), f("x2", r.x2), f("y2", r.y2), f("x3", r.x3), f("y3", r.y3),
      f("x4", r.x4), f("y4", r.y4);
}
template <class F>
void each_number(const TJwwEntSldC& r, F&& f) {
  // Serves both SldCKind and SldEKind, which share this record type.
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr), f("he", r.he), f("ka", r.ka), f("sa", r.sa),
      f("da", r.da);
}
template <class F>
void each_number(const TJwwEntSldD& r, F&& f) {
  // Serves both SldOKind and SldGKind; ri is the one value more than in TJwwEntSldC.
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr), f("he", r.he), f("ka", r.ka), f("sa", r.sa),
      f("da", r.da), f("ri", r.ri);
}

}  // namespace

bool is_layer_code(int v) { return v >= 0 && v <= 15; }

// The ranges have gaps: 9 passes, 10 passes only with solid set, 100 fails, 101 and 356 pass.
bool is_colour_code(int code, bool solid) {
  return (code >= 1 && code <= 9) || (code >= 101 && code <= 356) || (solid && code == 10);
}

// Components of 255 each pack to 255 + 65280 + 16711680 = 0xFFFFFF, so every int from 0 up to that
// is a valid packing and the range test is enough.
bool is_rgb_value(int rgb) { return rgb >= 0 && rgb <= 0xFFFFFF; }

// One record can add several problems, in the order layer group, layer, colour, numbers.
std::vector<HeldProblem> check_held(const TJGdata& d) {
  std::vector<HeldProblem> out;
  for_each_entity(d, [&](std::size_t i, auto kind, const auto& r) {
    using K = decltype(kind);
    using R = std::remove_cvref_t<decltype(r)>;
    // Leaves only this call of the lambda; the walk goes on with the next entity.
    if constexpr (std::is_same_v<K, BlkKind>) return;  // never written back
    // HeldProblem::kind is a view, so the text behind kind.name() has to outlive the returned
    // list.
    const auto report = [&](std::string field, std::string problem) {
      out.push_back({i, kind.name(), std::move(field), std::move(problem)});
    };
    if (!is_layer_code(r.att.LGrp)) report("att.LGrp", "outside 0..F");
    if (!is_layer_code(r.att.Lay)) report("att.Lay", "outside 0..F");
    // Solids are recognised by having a Color member, so any record type that gains one is judged
    // by the solid rules.
    if constexpr (requires { r.Color; }) {
      // Color counts only under code 10; under another code its value is not looked at.
      if (r.att.Col == 10) {
        if (!is_rgb_value(r.Color)) report("Color", "not an RGB value");
      } else if (!is_colour_code(r.att.Col, true)) {
        report("att.Col", "not a colour code");
      }
    } else if constexpr (std::is_same_v<R, TJwwEntText>) {
      // A text's colour is written only with a free size.
      if ((r.cn < 1 || r.cn > 10) && !is_colour_code(r.att.Col)) report("att.Col", "not a colour code");
    } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
      // The pen commands of a dimension take their colour from its line, so the dimension's own
      // att.Col is not tested.
      if (!is_colour_code(r.lin.att.Col)) report("lin.att.Col", "not a colour code");
    } else {
      if (!is_colour_code(r.att.Col)) report("att.Col", "not a colour code");
    }
    each_number(r, [&](const char* name, double v) {
      if (!std::isfinite(v)) report(name, "not finite");
    });
  });
  return out;
}

namespace {

std::string num_text(double v) {
  std::string out;
  append_float_text(out, v);
  return out;
}

// What the writer drops to keep a text on one line (one_line): the same test.
bool has_control(std::u16string_view s) {
  // one_line only ever removes characters, so an unchanged length means nothing was dropped. The
  // cleaned copy in room is thrown away.
  std::u16string room;
  return one_line(s, room).size() != s.size();
}

// The losses of what every record carries, and of a text or a dimension's text.
struct LossFinder {
  // Made anew for each entity, while out is the one result list that all of them append to.
  const TJGdata& d;
  std::size_t entry;
  std::string_view kind;
  std::vector<WriteBackLoss>& out;

  void lose(std::string what) { out.push_back({entry, kind, std::move(what)}); }

  // part is the field's prefix, such as "att." or "lin.att."; an IPNo of 0 means there is no link
  // to lose.
  void link(const char* part, const TJwwEntAttr& at) {
    if (at.IPNo != 0)
      lose(std::string(part) + "IPNo " + std::to_string(at.IPNo) +
           ": no command links an indicated point");
  }
  void bits(const TJwwEntAttr& at) {
    // 31 covers the five low bits z1..z5. Attr 35 is 32 + 2 + 1, so 32 is left over and reported.
    if ((at.Attr & ~31) != 0)
      lose("att.Attr " + std::to_string(at.Attr) + ": bits beyond z1..z5 are not written");
    // 24 is z4 (8) plus z5 (16), and both must be set: 8 alone passes. Attr 56 is reported by this
    // test and the one above.
    if ((at.Attr & 24) == 24)
      lose("att.Attr " + std::to_string(at.Attr) + ": z4 is not written beside z5");
  }
  // part is empty for a text entity and "txt." for a dimension's text; of_dim picks the rules for
  // the kind number and for blank text.
  void text(const char* part, const TJwwEntText& t, bool of_dim) {
    const std::string p(part);
    if (of_dim && t.no != 2)
      lose(p + "no " + std::to_string(t.no) + ": a dimension's text is written as cs");
    if (!of_dim && (t.no < 0 || t.no > 9))
      lose(p + "no " + std::to_string(t.no) + ": a text kind outside 0..9 is written as ch");
    if (of_dim && rules::blank(t.st))
      lose(p + "st: a blank text is written as the line's length");
    // A code that cc_value leaves as it is loses nothing, so the range is kept in one place, in
    // rules.
    if (t.cc != rules::cc_value(t.cc))
      lose(p + "cc " + std::to_string(t.cc) + ": a code outside 0..8 is written as 0");
    // cn 0, the free size, matches neither branch: its command carries the record's own colour and
    // size, so there is nothing to compare.
    if (t.cn < 0 || t.cn > 10) {
      lose(p + "cn " + std::to_string(t.cn) + ": written as the host's current size");
    } else if (t.cn >= 1) {
      // cn is 1..10 here and used directly as the index, so Mojisyu must reach index 10.
      const TMojisyu& m = d.Mojisyu[static_cast<std::size_t>(t.cn)];
      const std::string size = "host size " + std::to_string(t.cn);
      if (t.att.Col != m.MjsC)
        lose(p + "att.Col " + std::to_string(t.att.Col) + ": " + size + " writes its colour " +
             std::to_string(m.MjsC));
      // The comparison is exact, so the smallest difference counts, and a NaN is always reported
      // because it equals nothing.
      if (t.mw != m.MjsW || t.mh != m.MjsH || t.md != m.MjsD)
        lose(p + "mw, mh, md " + num_text(t.mw) + " " + num_text(t.mh) + " " + num_text(t.md) +
             ": " + size + " writes its own " + num_text(m.MjsW) + " " + num_text(m.MjsH) + " " +
             num_text(m.MjsD));
    }
    if (has_control(t.st)) lose(p + "st: control characters are dropped");
    if (has_control(t.fo)) lose(p + "fo: control characters are dropped");
  }
  // The commands carry one set: the part's value is lost where it differs.
  void part(const std::string& field, int held, int written, const char* from) {
    // A dimension with colour 3 whose line has colour 5 gives "att.Col 3: written as its line's
    // 5".
    if (held != written)
      lose(field + " " + std::to_string(held) + ": written as " + from + " " +
           std::to_string(written));
  }
};

}  // namespace

std::vector<WriteBackLoss> write_back_losses(const TJGdata& d) {
  std::vector<WriteBackLoss> out;
  for_each_entity(d, [&](std::size_t i, auto kind, const auto& r) {
    using K = decltype(kind);
    LossFinder f{d, i, kind.name(), out};
    // The else matters: it discards the rest for blocks, so record_written is not instantiated for
    // BlkKind.
    if constexpr (std::is_same_v<K, BlkKind>) {
      f.lose("block insert: no command writes one");
      return;
    } else {
      // A degenerate record is lost whole, so it gets this single entry and its fields are not
      // gone through.
      if (!rules::record_written<K>(r)) {
        f.lose("not written: its command finds it degenerate");
        return;
      }
      f.link("att.", r.att);
      f.bits(r.att);
      if constexpr (std::is_same_v<K, TextKind>) f.text("", r, false);
      if constexpr (std::is_same_v<K, MarkKind>) {
        if (r.cod != rules::marker_code(r.cod))
          f.lose("cod " + std::to_string(r.cod) + ": a code outside -7..11 is written as -3");
        if (rules::marker_scale(r.bai) != r.bai)
          f.lose("bai " + num_text(r.bai) + ": a scale of about 0 is written as 1");
      }
      if constexpr (std::is_same_v<K, DimKind>) {
        // Layers and bits come from the dimension, the pen from its line.
        const TJwwEntAttr &a = r.att, &l = r.lin.att, &t = r.txt.att;
        // From here the held value is the dimension's and the written one its line's; for layers
        // and bits below the roles are reversed.
        f.part("att.Col", a.Col, l.Col, "its line's");
        f.part("att.Ltp", a.Ltp, l.Ltp, "its line's");
        f.part("att.Wid", a.Wid, l.Wid, "its line's");
        f.link("lin.att.", l);
        f.part("lin.att.LGrp", l.LGrp, a.LGrp, "the dimension's");
        f.part("lin.att.Lay", l.Lay, a.Lay, "the dimension's");
        f.part("lin.att.Attr", l.Attr, a.Attr, "the dimension's");
        f.link("txt.att.", t);
        // The text's colour is not compared with the dimension's, as it goes with the text size;
        // the text call below checks it against the host size.
        f.part("txt.att.LGrp", t.LGrp, a.LGrp, "the dimension's");
        f.part("txt.att.Lay", t.Lay, a.Lay, "the dimension's");
        f.part("txt.att.Attr", t.Attr, a.Attr, "the dimension's");
        f.text("txt.", r.txt, true);
      }
    }
  });
  return out;
}

}  // namespace tx58
