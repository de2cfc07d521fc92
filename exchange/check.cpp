// The check of held values against the ranges the host knows.
#include "exchange/check.h"

#include <cmath>
#include <type_traits>

#include "exchange/entity_kinds.h"

namespace tx58 {

namespace {

// f(name, value) on every number of a record that the writer writes.
template <class F>
void each_number(const TJwwEntLine& r, F&& f) {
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
  f("lin.x1", r.lin.x1), f("lin.y1", r.lin.y1), f("lin.x2", r.lin.x2), f("lin.y2", r.lin.y2);
  f("txt.x1", r.txt.x1), f("txt.y1", r.txt.y1), f("txt.x2", r.txt.x2), f("txt.y2", r.txt.y2);
}
template <class F>
void each_number(const TJwwEntBlk& r, F&& f) {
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
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr), f("he", r.he), f("ka", r.ka), f("sa", r.sa),
      f("da", r.da);
}
template <class F>
void each_number(const TJwwEntSldD& r, F&& f) {
  f("cx", r.cx), f("cy", r.cy), f("cr", r.cr), f("he", r.he), f("ka", r.ka), f("sa", r.sa),
      f("da", r.da), f("ri", r.ri);
}

}  // namespace

bool is_layer_code(int v) { return v >= 0 && v <= 15; }

bool is_colour_code(int code, bool solid) {
  return (code >= 1 && code <= 9) || (code >= 101 && code <= 356) || (solid && code == 10);
}

bool is_rgb_value(int rgb) { return rgb >= 0 && rgb <= 0xFFFFFF; }

std::vector<HeldProblem> check_held(const TJGdata& d) {
  std::vector<HeldProblem> out;
  for_each_entity(d, [&](std::size_t i, auto kind, const auto& r) {
    using K = decltype(kind);
    using R = std::remove_cvref_t<decltype(r)>;
    if constexpr (std::is_same_v<K, BlkKind>) return;  // never written back
    const auto report = [&](std::string field, std::string problem) {
      out.push_back({i, kind.name(), std::move(field), std::move(problem)});
    };
    if (!is_layer_code(r.att.LGrp)) report("att.LGrp", "outside 0..F");
    if (!is_layer_code(r.att.Lay)) report("att.Lay", "outside 0..F");
    if constexpr (requires { r.Color; }) {
      if (r.att.Col == 10) {
        if (!is_rgb_value(r.Color)) report("Color", "not an RGB value");
      } else if (!is_colour_code(r.att.Col, true)) {
        report("att.Col", "not a colour code");
      }
    } else if constexpr (std::is_same_v<R, TJwwEntText>) {
      // A text's colour is written only with a free size.
      if ((r.cn < 1 || r.cn > 10) && !is_colour_code(r.att.Col)) report("att.Col", "not a colour code");
    } else if constexpr (std::is_same_v<R, TJwwEntDim>) {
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

}  // namespace tx58
