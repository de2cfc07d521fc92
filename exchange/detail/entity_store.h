// The one way a record joins TJGdata, for the reader and the appends alike:
// its EntNo entry, then the block growth of its array, then the running
// attribute.
#pragma once

#include "../entity_kinds.h"

namespace tx58 {

template <class Kind>
typename Kind::record_type& add_record(TJGdata& d) {
  static_assert(AllKinds::holds<Kind>, "a kind outside AllKinds is never walked, written or drawn");
  auto& a = Kind::records(d);
  int& count = Kind::count(d);
  keep_in_step(a, count);  // so that EntNo gets the index the record will have
  d.SetEntNo(Kind::code, count);
  auto& r = grow_block(a, count);
  r = typename Kind::record_type{};  // a lowered count may have left an old record there
  d.SetEntAttr(r.att);
  return r;
}

// Solids get the running solid colour. Corner solids take their corners in order.
struct Corner {
  double x, y;
};

inline TJwwEntSld2& add_solid(TJGdata& d, Corner a, Corner b) {
  auto& s = add_record<Sld2Kind>(d);
  s.Color = d.w_SlCol;
  s.x1 = a.x, s.y1 = a.y, s.x2 = b.x, s.y2 = b.y;
  return s;
}
inline TJwwEntSld3& add_solid(TJGdata& d, Corner a, Corner b, Corner c) {
  auto& s = add_record<Sld3Kind>(d);
  s.Color = d.w_SlCol;
  s.x1 = a.x, s.y1 = a.y, s.x2 = b.x, s.y2 = b.y, s.x3 = c.x, s.y3 = c.y;
  return s;
}
inline TJwwEntSld4& add_solid(TJGdata& d, Corner a, Corner b, Corner c, Corner e) {
  auto& s = add_record<Sld4Kind>(d);
  s.Color = d.w_SlCol;
  s.x1 = a.x, s.y1 = a.y, s.x2 = b.x, s.y2 = b.y, s.x3 = c.x, s.y3 = c.y, s.x4 = e.x, s.y4 = e.y;
  return s;
}

// An arc-shaped solid (circle, circumference or ring); the caller sets its
// shape code fl or inner radius ri.
template <class Kind>
typename Kind::record_type& add_arc_solid(TJGdata& d, double cx, double cy, double cr, double he,
                                        double ka, double sa, double da) {
  auto& s = add_record<Kind>(d);
  s.Color = d.w_SlCol;
  s.cx = cx, s.cy = cy, s.cr = cr, s.he = he, s.ka = ka, s.sa = sa, s.da = da;
  return s;
}

}  // namespace tx58
