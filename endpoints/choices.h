// The dialog's choices, one row per kind choice (kChoices); which choice
// treats which entity kind, and which end points a treated entity offers, in
// the order a run visits the kinds (the answer's order). The extraction, the
// summary, the picture, the settings file, the runner and the dialog all read it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "../exchange/entity_kinds.h"
#include "../geometry/geometry.h"

namespace tx58 {

// The choices that drive one run (the dialog's ch1..ch7, stp, tm1, tm2, col).
struct GaibuChoices {
  bool ch1 = true, ch2 = true, ch3 = true, ch4 = true, ch5 = true, ch6 = true, ch7 = true;
  int stp = 0;       // 0 plain points, else point markers
  int tm1 = 0;       // marker kind index 0..6
  double tm2 = 1.0;  // marker scale
  int col = 0;       // colour list index 0..265
  friend bool operator==(const GaibuChoices&, const GaibuChoices&) = default;
};

// The progress texts, in the order they are shown.
inline constexpr std::u16string_view kStageLine = u"線分データ参照中です";
inline constexpr std::u16string_view kStageArc = u"円弧・楕円データ参照中です";
inline constexpr std::u16string_view kStageSld2 = u"線形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSld3 = u"三角形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSld4 = u"四角形ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSldC = u"円ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSldE = u"円周ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageRing = u"円環ソリッドデータ参照中です";
inline constexpr std::u16string_view kStageSave = u"ファイル生成中です";

// The seven kind choices, one row each, in the order of the dialog's check
// boxes and of the settings file's lines 3 to 9: the member, its label in the
// dialog's count of the selection, its name for tx58-run --kinds, and the
// progress texts of the stages of its kinds in the order they are shown (a
// kind whose records go on in the stage before takes the empty one).
struct KindChoice {
  bool GaibuChoices::*on;
  std::u16string_view label;
  std::string_view option;
  std::u16string_view stages[2];
};
inline constexpr KindChoice kChoices[] = {
    {&GaibuChoices::ch1, u"線分", "lines", {kStageLine, {}}},
    {&GaibuChoices::ch2, u"円弧", "arcs", {kStageArc, {}}},
    {&GaibuChoices::ch3, u"線形S", "linear", {kStageSld2, {}}},
    {&GaibuChoices::ch4, u"多角S", "polygon", {kStageSld3, kStageSld4}},
    {&GaibuChoices::ch5, u"円S", "circle", {kStageSldC, {}}},
    {&GaibuChoices::ch6, u"円周S", "circumference", {kStageSldE, {}}},
    {&GaibuChoices::ch7, u"円環S", "ring", {kStageRing, {}}},
};

// The choice of row Row treats the kind, behind stage text Stage of the row.
template <std::size_t Row, std::size_t Stage = 0>
struct ChosenBy {
  static constexpr bool GaibuChoices::*choice = kChoices[Row].on;
  static constexpr std::u16string_view stage = kChoices[Row].stages[Stage];
};

// True for an entity the run passes by: a "z3" line before it set bit 4.
bool attr_skipped(const TJwwEntAttr& att);
// The end parameter angle sa + da of an arc-shaped solid, summed in long double.
double solid_end_angle(double sa, double da);
// True when an arc from sa to ea (degrees) is a full circle or has no length.
bool arc_sweep_skipped(double sa, double ea);
// True when a ring solid's sweep da (radians) is a full turn or nothing.
bool ring_sweep_skipped(double da);

// The two ends of an elliptic arc from sa over da (radians).
template <class Add>
void for_each_arc_end(double cx, double cy, double r, double he, double ka, double sa, double da,
             Add& add) {
  double x = 0, y = 0;
  EllipsePoint(x, y, cx, cy, r, he, ka, sa);
  add(x, y);
  EllipsePoint(x, y, cx, cy, r, he, ka, solid_end_angle(sa, da));
  add(x, y);
}

// Treated<Kind>: the choice that treats the kind, the progress text shown
// before its records (none: the stage goes on), how many end points one
// record offers at most, whether a record is offered at all (Offered) and
// its end points in order (Ends, calling add(x, y) for each).
template <class Kind>
struct Treated;

// Kinds whose end points are their corners, each offered unless skipped.
template <int N>
struct Corners {
  template <class R>
  static bool is_offered(const R& e) {
    return !attr_skipped(e.att);
  }
  template <class R, class Add>
  static void for_each_end(const R& e, Add&& add) {
    add(e.x1, e.y1);
    add(e.x2, e.y2);
    if constexpr (N >= 3) add(e.x3, e.y3);
    if constexpr (N >= 4) add(e.x4, e.y4);
  }
  static constexpr int max_ends = N;
};

template <>
struct Treated<LineKind> : Corners<2>, ChosenBy<0> {};

template <>
struct Treated<ArcKind> : ChosenBy<1> {
  static constexpr int max_ends = 2;
  static bool is_offered(const TJwwEntArc& e) {
    return !attr_skipped(e.att) && !arc_sweep_skipped(e.sa, e.ea);
  }
  template <class Add>
  static void for_each_end(const TJwwEntArc& e, Add&& add) {
    double x = 0, y = 0;
    EllipsePointDeg(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.sa);
    add(x, y);
    EllipsePointDeg(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.ea);
    add(x, y);
  }
};

template <>
struct Treated<Sld2Kind> : Corners<2>, ChosenBy<2> {};

template <>
struct Treated<Sld3Kind> : Corners<3>, ChosenBy<3> {};

template <>
struct Treated<Sld4Kind> : Corners<4>, ChosenBy<3, 1> {};

// Arc-shaped solids, offered unless skipped or of shape code 100 (rings: of no sweep).
struct ArcSolids {
  static bool is_offered(const TJwwEntSldC& e) { return !attr_skipped(e.att) && e.fl != 100; }
  static bool is_offered(const TJwwEntSldD& e) {
    return !attr_skipped(e.att) && !ring_sweep_skipped(e.da);
  }
};

// Circle solids add the centre for fl 0 and the tangent crossing for fl -1.
template <>
struct Treated<SldCKind> : ArcSolids, ChosenBy<4> {
  static constexpr int max_ends = 3;
  template <class Add>
  static void for_each_end(const TJwwEntSldC& e, Add&& add) {
    for_each_arc_end(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, add);
    if (e.fl == 0) {
      add(e.cx, e.cy);
    } else if (e.fl == -1) {
      double x = 0, y = 0;
      TangentCorner(x, y, e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da);
      add(x, y);
    }
  }
};

// Circumference solids offer only their two arc ends.
template <>
struct Treated<SldEKind> : ArcSolids, ChosenBy<5> {
  static constexpr int max_ends = 2;
  template <class Add>
  static void for_each_end(const TJwwEntSldC& e, Add&& add) {
    for_each_arc_end(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, add);
  }
};

// Ring solids: the ends of the outer edge, then of the inner one.
template <>
struct Treated<SldOKind> : ArcSolids, ChosenBy<6> {
  static constexpr int max_ends = 4;
  template <class Add>
  static void for_each_end(const TJwwEntSldD& e, Add&& add) {
    for_each_arc_end(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, add);
    for_each_arc_end(e.cx, e.cy, e.ri, e.he, e.ka, e.sa, e.da, add);
  }
};

// Rings of a width go on in the ring stage; their inner edge has its own flatness.
template <>
struct Treated<SldGKind> : ArcSolids, ChosenBy<6, 1> {
  static constexpr int max_ends = 4;
  template <class Add>
  static void for_each_end(const TJwwEntSldD& e, Add&& add) {
    for_each_arc_end(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, add);
    if (e.ri == 0) {
      // The inner edge has shrunk to the centre; its flatness would be x/0.
      add(e.cx, e.cy);
      add(e.cx, e.cy);
      return;
    }
    for_each_arc_end(e.cx, e.cy, e.ri, InnerFlatness(e.cr, e.ri, e.he), e.ka, e.sa, e.da, add);
  }
};

// The treated kinds in the order a run visits them.
using TreatedKinds = KindList<LineKind, ArcKind, Sld2Kind, Sld3Kind, Sld4Kind, SldCKind,
                              SldEKind, SldOKind, SldGKind>;

inline constexpr std::size_t kTreatedKinds = TreatedKinds::size;

// A kind with a Treated is in TreatedKinds, and the other way round (B: an
// incomplete Treated): a Treated alone would never be visited.
template <class Kind>
concept has_treated = requires { Treated<Kind>::max_ends; };
static_assert([]<class... K>(KindList<K...>) {
  return ((has_treated<K> == TreatedKinds::holds<K>) && ...);
}(AllKinds{}));
static_assert([]<class... K>(KindList<K...>) {
  return (AllKinds::holds<K> && ...);
}(TreatedKinds{}));

// Every stage text of the choices is shown by one treated kind, in the
// table's order: a choice without its kinds, or a kind behind no choice's
// text, fails the build.
static_assert([]<class... K>(KindList<K...>) {
  std::array<std::u16string_view, 2 * std::size(kChoices)> want{}, shown{};
  std::size_t n = 0, m = 0;
  for (const KindChoice& c : kChoices) {
    for (const auto t : c.stages) {
      if (!t.empty()) want[n++] = t;
    }
  }
  ((Treated<K>::stage.empty() ? void() : void(shown[m++] = Treated<K>::stage)), ...);
  return n == m && want == shown;
}(TreatedKinds{}));

// True when choices c treat this record of kind Kind.
template <class Kind>
bool is_treated(const GaibuChoices& c, const typename Kind::record_type& r) {
  return c.*Treated<Kind>::choice && Treated<Kind>::is_offered(r);
}

// The same for the record behind an EntNo entry; false for a kind no choice
// treats and for an entry that names no held record.
inline bool is_treated(const GaibuChoices& c, const TJGdata& d, const TJwwEntNo& e) {
  bool treated = false;
  TreatedKinds::visit(d, e, [&](auto kind, const auto& r) {
    treated = is_treated<decltype(kind)>(c, r);
  });
  return treated;
}

}  // namespace tx58

#include "deprecated_names.h"  // the 1.1.0 spellings, deprecated
